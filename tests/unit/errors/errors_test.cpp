/*
 * Checks that the program's exceptions can be caught by their own kind, as orbitplot::Error and as
 * std::runtime_error, with the same message each way. The table's cases hold functions that throw,
 * and EachKind runs each of them anew for every way of catching it. Errors of the orbit and files
 * code are among them, since a catch for the program's Fault or WriteFailure has to take them too.
 * The remaining tests build exceptions without throwing them and read back the details they keep.
 */
#include "errors/errors.h"

#include "files/failure.h"
#include "orbit/runtimefault.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Which kind a catch in the program's order takes `thrown` for.
std::string kindof(const std::function<void()>& thrown)
{
    // The first handler that fits takes the exception, so Error, which fits all the kinds, has to
    // come last; further up it would hide those below it. An exception that is no Error leaves
    // this function and fails the test, and "nothing" means that the call returned.
    try {
        thrown();
    } catch (const orbitplot::Fault&) {
        return "fault";
    } catch (const orbitplot::OutOfMemory&) {
        return "memory";
    } catch (const orbitplot::WriteFailure&) {
        return "write";
    } catch (const orbitplot::Interrupted&) {
        return "interrupted";
    } catch (const orbitplot::Error&) {
        return "error";
    }
    return "nothing";
}

// A function and not an exception object: `throw` goes by the static type, so an object held as
// its base would lose its kind.
struct errorcase {
    const char* name;
    std::function<void()> thrown;
    std::string kind;
    std::string message;
};

class EachKind : public testing::TestWithParam<errorcase> {};

TEST_P(EachKind, IsAnErrorAndARuntimeErrorOfItsOwnKindWithItsMessage)
{
    const errorcase& c = GetParam();
    EXPECT_EQ(kindof(c.thrown), c.kind);
    // A try of its own for each base: with both handlers on one try the first would take the
    // exception and the second would never be tried. Catching by reference keeps the message of
    // the class that was thrown.
    try {
        c.thrown();
        FAIL() << "nothing was thrown";
    } catch (const orbitplot::Error& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
    try {
        c.thrown();
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

// The path "-" must read as standard output. A WriteError made from one text has no path and gets
// no "cannot write" in front, and an Interrupted without a number says "called off".
INSTANTIATE_TEST_SUITE_P(
    Cases, EachKind,
    testing::Values(
        errorcase{"fault", [] { throw orbitplot::Fault("Run-time error in step 7: overflow"); }, "fault",
                  "Run-time error in step 7: overflow"},
        errorcase{"orbits_runtimefault", [] { throw orbit::RuntimeFault("Run-time error: overflow of the counter k"); },
                  "fault", "Run-time error: overflow of the counter k"},
        errorcase{"out_of_memory",
                  [] { throw orbitplot::OutOfMemory("for a picture of 640 x 480 pixels", 640 * 480 * 4); }, "memory",
                  "Run-time error: not enough memory for a picture of 640 x 480 pixels"},
        errorcase{"write_failure", [] { throw orbitplot::WriteFailure("x.png", "No space left on device"); }, "write",
                  "cannot write x.png: No space left on device"},
        errorcase{"standard_output", [] { throw orbitplot::WriteFailure("-", "Broken pipe"); }, "write",
                  "cannot write standard output: Broken pipe"},
        errorcase{"imagefiles_failure",
                  [] { throw files::WriteError("in/x.png", "it is a folder"); }, "write",
                  "cannot write in/x.png: it is a folder"},
        errorcase{"an_encoding_without_its_file",
                  [] { throw files::WriteError("the PNG image could not be encoded (out of memory)"); }, "write",
                  "the PNG image could not be encoded (out of memory)"},
        errorcase{"a_caught_signal", [] { throw orbitplot::Interrupted(15); }, "interrupted",
                  "interrupted by signal 15"},
        errorcase{"called_off", [] { throw orbitplot::Interrupted(); }, "interrupted", "called off"},
        errorcase{"of_no_kind", [] { throw orbitplot::Error("Run-time error: the picture cannot be drawn on"); },
                  "error", "Run-time error: the picture cannot be drawn on"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OutOfMemory, BuildsItsMessageInOnePlaceAndKeepsWhatWasMade)
{
    // The bytes are kept beside the message and do not appear in it: 3000 x 2000 x 4 is
    // 24,000,000.
    const orbitplot::OutOfMemory shortage("to count the visits of 3000 x 2000 pixels", 24'000'000);
    EXPECT_STREQ(shortage.what(), "Run-time error: not enough memory to count the visits of 3000 x 2000 pixels");
    EXPECT_EQ(shortage.made(), "to count the visits of 3000 x 2000 pixels");
    EXPECT_EQ(shortage.bytes(), 24'000'000u);
    // Without a size given, bytes() is 0.
    EXPECT_EQ(orbitplot::OutOfMemory("for the picture").bytes(), 0u);
    // message() gives the full text as what() does, while shortage() leaves out "Run-time error:
    // ".
    EXPECT_EQ(orbitplot::OutOfMemory::message("for the analysis"), "Run-time error: not enough memory for the analysis");
    EXPECT_EQ(orbitplot::OutOfMemory::shortage("for the video"), "not enough memory for the video");
}

TEST(WriteFailure, KeepsThePathAsItsBytesAndTheCause)
{
    // A name that is no UTF-8 stays the bytes it was given.
    const std::string path = "out/\xff\xfe.png";
    const orbitplot::WriteFailure failure(path, "Permission denied");
    EXPECT_EQ(failure.path(), path);
    EXPECT_EQ(failure.cause(), "Permission denied");
    // The bytes 0xff and 0xfe must come through into what() unchanged, not replaced as a
    // conversion through UTF-8 text would do.
    EXPECT_EQ(std::string(failure.what()), "cannot write " + path + ": Permission denied");
    EXPECT_EQ(orbitplot::WriteFailure::message("-", "Broken pipe"), "cannot write standard output: Broken pipe");

    const files::WriteError fromfiles(path, "it is a folder");
    EXPECT_EQ(fromfiles.path(), path);
    EXPECT_EQ(fromfiles.cause(), "it is a folder");

    // Made from one text, the failure has that text as both its cause and its message, and its
    // path is empty. The "cannot write" here is part of the text and must not be put in front a
    // second time.
    const orbitplot::WriteFailure whole("cannot write v.mp4: the encoder failed");
    EXPECT_EQ(whole.path(), "");
    EXPECT_EQ(whole.cause(), "cannot write v.mp4: the encoder failed");
    EXPECT_STREQ(whole.what(), "cannot write v.mp4: the encoder failed");
}

TEST(Interrupted, KeepsTheSignalsNumber)
{
    EXPECT_EQ(orbitplot::Interrupted(2).signalNumber(), 2);
    // Zero stands for being called off without a signal; no real signal has that number.
    EXPECT_EQ(orbitplot::Interrupted().signalNumber(), 0);
}

} // namespace
