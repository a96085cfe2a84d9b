// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// hosts/process/process.h's DefaultForAWhile: a variable given a value while it lives,
// the user's own never touched, and the environment left as it was found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "hosts/process/process.h"

namespace {

using hosts::process::DefaultForAWhile;

constexpr const char* kName = "QUIZ_TEST_DEFAULT_FOR_A_WHILE";

std::optional<std::string> value_now() {
  const char* v = std::getenv(kName);
  return v == nullptr ? std::nullopt : std::optional<std::string>(v);
}

struct Case {
  const char* what;
  std::optional<std::string> before;  // the user's, or none
  std::optional<std::string> during;
};

class DefaultForAWhileTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { ::unsetenv(kName); }
};

TEST_P(DefaultForAWhileTest, GivesItsValueOnlyWhereTheUserGaveNoneAndLeavesTheEnvironmentAsFound) {
  const Case& c = GetParam();
  if (c.before) {
    ::setenv(kName, c.before->c_str(), 1);
  } else {
    ::unsetenv(kName);
  }
  {
    const DefaultForAWhile given(kName, "/dev/null");
    EXPECT_EQ(value_now(), c.during);
  }
  EXPECT_EQ(value_now(), c.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultForAWhileTest,
                         ::testing::Values(Case{"Unset", std::nullopt, std::string("/dev/null")},
                                           Case{"TheUsersOwn", std::string("/home/u/.XCompose"),
                                                std::string("/home/u/.XCompose")},
                                           Case{"SetButEmpty", std::string(), std::string()}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.what); });

}  // namespace
