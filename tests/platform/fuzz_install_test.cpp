// The installation's settings file, mutated: the start either takes it or
// refuses it with its own message, never with another exception.
#include <gtest/gtest.h>

#include <string>

#include "platform/install.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fuzz.hpp"

namespace vardo {
namespace {

using SettingsFuzz = test::SuiteTest;

TEST_F(SettingsFuzz, MutatedSettingsAreTakenOrRefused) {
  const auto conf = root_ / "vardo.conf";
  const std::string base = test::slurp(conf);
  ASSERT_FALSE(base.empty());
  const auto cases = test::mutations(base, 20261227, 200);
  for (size_t i = 0; i < cases.size(); ++i) {
    test::put_file(conf, cases[i]);
    try {
      (void)platform::parse_installation(cases[i], root_);
      platform::load_installation(conf);
    } catch (const platform::InstallError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "mutation " << i << ": " << e.what();
    }
  }
  test::put_file(conf, base);
  platform::load_installation(conf);
}

}  // namespace
}  // namespace vardo
