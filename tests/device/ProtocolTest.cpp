/*
 * Feeds version answers to ParseVersion and checks acceptance, device type and firmware taken from
 * the first whole dotted triple in the text.
 */
#include "device/Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace nvx {
namespace {

struct VersionCase {
    const char* what;
    std::string value;
    VersionInfo expected;
};

class VersionAnswers : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionAnswers, GiveTypeAndFirmwareOfTheFirstDottedTriple)
{
    const VersionInfo got = ParseVersion(GetParam().value);
    EXPECT_EQ(got.accepted, GetParam().expected.accepted) << GetParam().what;
    EXPECT_EQ(got.deviceType, GetParam().expected.deviceType) << GetParam().what;
    EXPECT_EQ(got.firmwareVersion, GetParam().expected.firmwareVersion) << GetParam().what;
}

// The 1.001 answer maps to type 3 firmware 39, and 1.00 to type 0. A broken triple before a whole
// one is skipped. The two megabyte cases require a scan that stays bounded on a long run of
// digits.
INSTANTIATE_TEST_SUITE_P(
    Protocol, VersionAnswers,
    testing::Values(VersionCase{"panel", "14.10.45", {true, 10, 45}},
                    VersionCase{"panel after a line end", "\r14.3.40", {true, 3, 40}},
                    VersionCase{"motion sensor", "1.001.0", {true, 3, 39}},
                    VersionCase{"old family marker", "1.00.7", {true, 0, 7}},
                    VersionCase{"another family", "v 2.3.4", {}},
                    VersionCase{"a broken triple before a whole one", "x14.2.\r1.14.5", {true, 14, 5}},
                    VersionCase{"type beyond 16 bits", "14.99999.1", {}},
                    VersionCase{"no third number", "14.10.", {}},
                    // A noisy line of digits must neither hang the link thread nor run out of stack.
                    VersionCase{"a megabyte of digits", std::string(1'000'000, '1') + ".14.", {}},
                    VersionCase{"a megabyte of digits before a triple", std::string(1'000'000, '1') + ".14.3",
                                {true, 14, 3}}));

}  // namespace
}  // namespace nvx
