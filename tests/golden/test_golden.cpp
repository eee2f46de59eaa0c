// Each statement and printout of the golden cases against its reference file. A change that
// moves a figure, a text or a printed position shows here as the first line that differs; when
// the change is meant, `golden --update` writes the references anew and the diff of the
// reference files shows what moved.
#include "GoldenCases.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using tv::golden::GoldenCase;

namespace {

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, DumpEqualsTheReference) {
    const GoldenCase& c = GetParam();
    const QString path = tv::golden::ReferencePath(c);
    ASSERT_TRUE(QFileInfo::exists(path)) << "no reference " << path.toStdString() << ": run golden --update";
    const QString dump = c.dump();
    // Made twice, the dump is the same: nothing in it depends on the run.
    EXPECT_EQ(tv::golden::FirstDifference(dump, c.dump()), QString()) << c.name << " made twice";
    EXPECT_EQ(tv::golden::FirstDifference(tv::golden::ReadReference(path), dump), QString())
        << c.what << "\n(golden " << c.name << " prints the dump; golden --update writes the references)";
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(tv::golden::GoldenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
