#pragma once
// How gtest prints a case of a table: by its name. A case struct with a data member `name` or
// `label` prints that member, in the names CTest lists (`GetParam() = ...`) and in failure
// messages, unless the struct has a printer of its own (PrintTo or operator<<).
//
// gtest finds printers by argument-dependent lookup, which does not reach case structs in
// unnamed namespaces; it asks UniversalPrinter for every value it prints, so the rule is given
// there, as a specialisation constrained by the concept.
#include <gtest/gtest-printers.h>

#include <QString>

#include <ostream>
#include <string>
#include <type_traits>

namespace tv::test::printing {

void PrintTo() = delete;  // hides the printers of enclosing namespaces: only those of T count

template <class T>
concept HasPrintTo = requires(const T& value, std::ostream* os) {
    PrintTo(value, os);
};

template <class T>
concept Streams = requires(const T& value, std::ostream& os) {
    os << value;
};

template <class T>
concept HasName = requires(const T& c) {
    c.name;
};

template <class T>
concept HasLabel = requires(const T& c) {
    c.label;
};

template <class T>
concept Named = HasName<T> || HasLabel<T>;

// Plain (not const) case structs with a name and no printer of their own.
template <class T>
concept NamedCase =
    std::is_class_v<T> && std::is_same_v<T, std::remove_cv_t<T>> && Named<T> && !HasPrintTo<T> && !Streams<T>;

template <class N>
void PrintName(const N& name, std::ostream* os) {
    if constexpr (std::is_convertible_v<const N&, QString> && !std::is_convertible_v<const N&, std::string>)
        *os << QString(name).toStdString();
    else
        *os << name;
}

}  // namespace tv::test::printing

namespace testing::internal {

template <class T>
requires tv::test::printing::NamedCase<T>
class UniversalPrinter<T> {
public:
    static void Print(const T& c, std::ostream* os) {
        if constexpr (tv::test::printing::HasName<T>)
            tv::test::printing::PrintName(c.name, os);
        else
            tv::test::printing::PrintName(c.label, os);
    }
};

}  // namespace testing::internal
