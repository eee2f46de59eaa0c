#pragma once
// How gtest prints Qt values in failure messages and test names. Every test source sees this
// header (the test build includes it ahead of each source), so that all of a program's sources
// print a type alike.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Cases of a table print their name.
#include "CasePrinter.h"
