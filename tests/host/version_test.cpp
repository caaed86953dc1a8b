// The version is set once, in CMakeLists.txt; the npm manifest must carry the same.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "identity.hpp"

namespace vendrilo {
namespace {

nlohmann::json readJson(const std::string& name) {
  std::ifstream in(std::string(VENDRILO_SOURCE_DIR) + "/" + name);
  return nlohmann::json::parse(in);
}

std::string versionIn(const nlohmann::json& manifest) {
  return manifest.at("version").get<std::string>();
}

TEST(Version, NpmManifestAndLockFileCarryTheProgramVersion) {
  EXPECT_EQ(versionIn(readJson("package.json")), kVersion);
  const nlohmann::json lock = readJson("package-lock.json");
  EXPECT_EQ(versionIn(lock), kVersion);
  EXPECT_EQ(versionIn(lock.at("packages").at("")), kVersion);
}

}  // namespace
}  // namespace vendrilo
