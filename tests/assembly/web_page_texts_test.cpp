// The browser page's own words (loading, starting, its errors) are put in by the build from the
// string table of the language the settings name: a translation reaches the page too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
const std::string kRoot = ZV_SOURCE_DIR;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WebPageTexts, ThePageSpeaksTheLanguageTheSettingsName) {
  const fs::path dir = fs::temp_directory_path() / ("zv-page-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "content" / "strings");
  json words = json::parse(ReadFile(kRoot + "/content/strings/en.json"));
  words["page.loadingPercent"] = "Chargement \"{0}\" %";
  words["page.couldNotLoad"] = "Pas de jeu ({0}).\nRechargez la page.";
  std::ofstream(dir / "content" / "strings" / "xx.json") << words.dump(2);
  std::ofstream(dir / "content" / "settings.json") << json{{"language", "xx"}}.dump();
  const std::string command = "cmake -DPAGE=" + kRoot + "/app/web/index.html -DCONTENT=" + (dir / "content").string() +
                              " -DOUT=" + dir.string() + " -P " + kRoot + "/cmake/WebPage.cmake";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string page = ReadFile(dir / "index.html");
  fs::remove_all(dir);

  const auto open = page.find("var texts = ");
  ASSERT_NE(open, std::string::npos);
  const auto close = page.find(";\n", open);
  const json texts = json::parse(page.substr(open + 12, close - open - 12));
  EXPECT_EQ(texts.value("page.loadingPercent", ""), "Chargement \"{0}\" %");
  EXPECT_EQ(texts.value("page.couldNotLoad", ""), "Pas de jeu ({0}).\nRechargez la page.");
  EXPECT_EQ(texts.value("page.starting", ""), words["page.starting"]);
  EXPECT_FALSE(texts.contains("win.title")) << "only the page's own texts go in";
  // Nothing of the page's words is left written into it outside the table's.
  const std::string rest = page.substr(0, open) + page.substr(close);
  for (const char* english : {"Loading", "Starting", "could not"})
    EXPECT_EQ(rest.find(english), std::string::npos) << english;
}

}  // namespace
