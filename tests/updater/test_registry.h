#pragma once
// Several QtTest classes in one test program: each test file registers its
// class, and the program's main runs them all.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace vellox::testing {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<TestFactory>& RegisteredTests() {
  static std::vector<TestFactory> tests;
  return tests;
}

struct TestRegistration {
  explicit TestRegistration(TestFactory factory) { RegisteredTests().push_back(std::move(factory)); }
};

}  // namespace vellox::testing

#define VELLOX_REGISTER_TEST(Class)                                \
  static const ::vellox::testing::TestRegistration Class##Registration( \
      [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); })
