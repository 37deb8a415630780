// Numbers read from text as Qt's QString reads them in the C locale.
#include "cli/numbertext.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The texts that all the tests here share, accepted and refused alike. They are built on the first
// call and handed out by reference afterwards.
const std::vector<std::string>& numberTexts()
{
    // Several values sit on a limit: 2147483648 fits 64 bits but not an int, 9223372036854775808
    // is one past the largest 64-bit value, and 9007199254740993 lies halfway between two doubles.
    // Literals are split after a hexadecimal escape where the next digit would be read as part of
    // it.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all = {
            "1", "+1", "-1", "0", "+0", "-0", "00012", "1e3", "1E3", "1e+3", "1e-3", "1E-5", "1e05", "1e0400",
            ".5", "-.5", "+.5", "5.", "5.e3", ".e3", ".", "..5", "1..2", "1.2.3", "1e5.5", "1e", "e5", "1e+",
            "1e-", "+", "-", "", " ", "+-1", "-+1", "--1", "++1", "1-", "1+", "inf", "+inf", "-inf", "INF",
            "Inf", "-Inf", "infinity", "Infinity", "nan", "NaN", "NAN", "+nan", "-nan", "nan1", "0x10",
            "0X10", "0x1p3", "0b1", "0o7", " 1", "1 ", " 1 ", "\t1", "1\n", "\r\n1\v\f", "1 2", "1,5", "1,000",
            "1,000.5", ",1", "1_000", "1'000", "1e400", "-1e400", "1e-400", "-1e-400", "0e400", "0.0e-999",
            "0.0000", "4.9e-324", "2.5e-324", "2.4e-324", "1e-320", "2.2250738585072014e-308",
            "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "0.1", "0.30000000000000004",
            "3.14159265358979323846264338327950288", "9007199254740993", "2147483647", "2147483648",
            "-2147483648", "-2147483649", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
            "-9223372036854775809", "18446744073709551616", "99999999999999999999",
            // Beyond ASCII: Arabic-Indic and fullwidth digits, the minus
            // sign, spaces of Unicode, a byte that is not UTF-8.
            "\xd9\xa1", "\xef\xbc\x91", "\xe2\x88\x92" "1", "1e\xe2\x88\x92" "5", "\xe2\x88\x92" "inf",
            "\xe2\x88\x92\xe2\x88\x92" "1", "1\xc2\xa0", "\xc2\xa0" "1", "\xe3\x80\x80" "1", "1\xe2\x80\xa8",
            "\xc2\x85" "1", "1\xe9", "\xe9", "1\xc2\x85", "1 \xc3\xa9", "1f", "1d", "1.0L", "0x", "1e5f",
            "+\xe2\x88\x92" "1", "\xe2\x88\x92+1", "1e+\xe2\x88\x92" "5",
        };
        // Digits beyond what a double holds, which must round as one.
        all.push_back("0." + std::string(800, '3'));
        // 10^400, too large for a double though written without an exponent.
        all.push_back("1" + std::string(400, '0'));
        all.push_back("1" + std::string(300, '0') + ".5");
        // The first digit that counts comes after 400 noughts, too small for even the least
        // double.
        all.push_back("0." + std::string(400, '0') + "1");
        // The exponent itself overflows any built-in integer, so a reader that let it wrap could
        // take it for a modest one. The next text does the same downwards.
        all.push_back("1e" + std::string(30, '9'));
        all.push_back("1e-" + std::string(30, '9'));
        return all;
    }();
    return texts;
}

QString textOf(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

TEST(NumberText, ReadsDoublesAsQtDoes)
{
    for (const std::string& text : numberTexts()) {
        SCOPED_TRACE("[" + text + "]");
        bool ok = false;
        const double qt = textOf(text).toDouble(&ok);
        const std::optional<double> ours = cli::toDouble(text);
        // Asserted, not merely expected, because the value is taken out of the optional below.
        ASSERT_EQ(ours.has_value(), ok);
        // NaN equals nothing, itself included, so only its kind is checked.
        if (ok && std::isnan(qt)) {
            EXPECT_TRUE(std::isnan(*ours));
        } else if (ok) {
            // The bits are compared because == would let 0 pass for -0.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(qt)) << qt;
        }
    }
}

TEST(NumberText, ReadsWholeNumbersAsQtDoes)
{
    for (const std::string& text : numberTexts()) {
        SCOPED_TRACE("[" + text + "]");
        bool ok = false;
        const qlonglong qt = textOf(text).toLongLong(&ok);
        const std::optional<std::int64_t> ours = cli::toLongLong(text);
        ASSERT_EQ(ours.has_value(), ok);
        if (ok) {
            EXPECT_EQ(*ours, qt);
        }
        // This call overwrites ok, so the 64-bit result had to be checked first. A text may pass
        // there and fail here, as 2147483648 does.
        const int qtInt = textOf(text).toInt(&ok);
        const std::optional<int> oursInt = cli::toInt(text);
        ASSERT_EQ(oursInt.has_value(), ok);
        if (ok) {
            EXPECT_EQ(*oursInt, qtInt);
        }
    }
}

// The values as cli/commandline.cpp takes them from Qt's readings.
TEST(NumberText, TakesValuesAsTheCommandLineDoes)
{
    for (const std::string& text : numberTexts()) {
        SCOPED_TRACE("[" + text + "]");
        const QString qt = textOf(text);
        bool ok = false;
        const double number = qt.isEmpty() || qt != qt.trimmed() ? 0 : qt.toDouble(&ok);
        // "inf" and "nan" are read without complaint, and are turned away only here.
        const bool finite = ok && std::isfinite(number);
        const std::optional<double> ours = cli::finiteNumber(text);
        ASSERT_EQ(ours.has_value(), finite);
        if (finite) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(number));
        }
        // Digits of ASCII alone, so "+1" and "-0" are refused. \z stands for the very end, where $
        // would also match before a last newline and let "1\n" through.
        ok = QRegularExpression(QStringLiteral("\\A[0-9]+\\z")).match(qt).hasMatch();
        // The conversion sets ok anew, because digits alone do not make the number fit:
        // 9223372036854775808 matches the pattern and still fails.
        const qlonglong whole = ok ? qt.toLongLong(&ok) : 0;
        const std::optional<std::int64_t> oursWhole = cli::wholeNumber(text);
        ASSERT_EQ(oursWhole.has_value(), ok);
        if (ok) {
            EXPECT_EQ(*oursWhole, whole);
        }
    }
}

} // namespace
