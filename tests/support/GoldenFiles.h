// Test helper: texts held against expected files kept in the tests' source folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The path of Rel below the tests' source folder (tests/ of the checkout).
std::string TestSourcePath(const std::string& Rel);

// Passes when Actual is byte for byte the content of the file at Path. Otherwise the
// message names the first line that differs (1-based), shows it from both sides with
// its line end made visible, and gives both sizes; a missing file is said as such.
testing::AssertionResult SameAsFile(const std::string& Actual, const std::string& Path);
// Passes when the file written at Path is byte for byte the expected page Name of the
// generator's tests (generator/golden/ below the tests' source folder).
testing::AssertionResult SameAsGolden(const std::string& Path, const std::string& Name);
