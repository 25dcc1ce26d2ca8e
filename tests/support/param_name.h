// The name of a parameterised test case, taken from the `name` member of its parameter, so
// that a failing case reads "Paths/LookupTest.Finds/upper_case" rather than a number.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct ParamName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return std::string(info.param.name);
    }
};
