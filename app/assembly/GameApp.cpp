/*
 * Loads the game's content from disk into one object, then registers the scenes that are built
 * from it. Load keeps going after a fault and returns the object only if `errors` is empty at the
 * end, so one run reports as many faults as it can. Templates come before levels, which are
 * checked against them, and settings before texts, whose file they choose. The scene builders
 * given to the world capture `this`, so the app must outlive their use. Daily levels are made on
 * demand and cached by date.
 */
#include "app/assembly/GameApp.h"

#include "app/content/Daily.h"
#include "platform/device/Clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/core/Wiring.h"

#include "platform/services/HouseAdService.h"

namespace zorvane::assembly {

namespace fs = std::filesystem;

// Replaces `out` with the file's bytes. A failed open leaves `out` as it was; a failed read
// empties it, so no partial text is handed on. `error` is written only on failure.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
  // Plain reads: every level file is read at launch, and a stdio stream costs a status call and a
  // buffer of its own for each.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open file";
    return false;
  }
  out.clear();
  char buf[16384];
  bool bad = false;
  while (true) {
    // A read may return less than the buffer holds, so the loop runs until 0 marks the end; EINTR
    // means a signal interrupted the call, and it is tried again.
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      bad = n < 0;
      break;
    }
  }
  ::close(fd);
  if (bad) {
    out.clear();
    error = "cannot read file";
    return false;
  }
  return true;
}

namespace {

std::vector<std::string> JsonFilesIn(const fs::path& dir) {
  std::vector<std::string> files;
  // With an error code, a directory that cannot be opened gives an empty list instead of an
  // exception, and Load reports the empty list.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
  // Numbered files go by their number, so 100.json follows 99.json; the rest by name after them.
  auto number = [](const std::string& f) {
    const std::string stem = fs::path(f).stem().string();
    // Fewer than ten digits means at most 999999999, which fits even a 32-bit long; other names
    // get -1.
    const bool digits = !stem.empty() && stem.size() < 10 &&
                        std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? std::stol(stem) : -1L;
  };
  // Each name's number worked out once, not at every comparison.
  std::vector<std::pair<long, std::string>> keyed;
  keyed.reserve(files.size());
  // std::move is only a cast here and the string is moved inside emplace_back, so number(f) sees
  // the whole name whichever argument is evaluated first.
  for (auto& f : files) keyed.emplace_back(number(f), std::move(f));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const long x = a.first, y = b.first;
    // Equal numbers, such as 07.json and 7.json, fall through to the path comparison, so the order
    // does not depend on how the directory lists them.
    if ((x < 0) != (y < 0)) return x >= 0;
    if (x >= 0 && x != y) return x < y;
    return a.second < b.second;
  });
  // Moving the strings out left the length of `files` unchanged, so its slots can be refilled in
  // sorted order.
  for (std::size_t i = 0; i < files.size(); ++i) files[i] = std::move(keyed[i].second);
  return files;
}

// The house ads in the game's language.
zv::HouseAdService::Words HouseAdWords(const UiTexts& t) {
  zv::HouseAdService::Words w;
  const Ui headlines[] = {Ui::AdPromo1Headline, Ui::AdPromo2Headline, Ui::AdPromo3Headline, Ui::AdPromo4Headline};
  const Ui lines[] = {Ui::AdPromo1Line, Ui::AdPromo2Line, Ui::AdPromo3Line, Ui::AdPromo4Line};
  // Entry i of both arrays belongs to the same ad, and kPromoCount must not exceed the four
  // entries they hold.
  for (int i = 0; i < zv::HouseAdService::kPromoCount; ++i) {
    w.headlines[i] = t.Get(headlines[i]);
    w.lines[i] = t.Get(lines[i]);
  }
  w.install = t.Get(Ui::AdInstall);
  w.tag = t.Get(Ui::AdTag);
  w.closeIn = t.Get(Ui::AdCloseIn);
  w.rewardIn = t.Get(Ui::AdRewardIn);
  w.rewardEarned = t.Get(Ui::AdRewardEarned);
  w.close = t.Get(Ui::AdClose);
  return w;
}

}  // namespace

std::unique_ptr<GameApp> GameApp::Load(const GameContentOptions& options, std::vector<content::ContentError>& errors) {
  auto app = std::unique_ptr<GameApp>(new GameApp());
  const fs::path root(options.contentDir);
  // Records why a file could not be read, so callers can skip it and go on collecting errors.
  auto read = [&](const std::string& path, std::string& text) {
    std::string why;
    if (ReadTextFile(path, text, why)) return true;
    errors.push_back({path, "", why});
    return false;
  };

  const fs::path templatesDir = root / "templates";
  const auto templateFiles = JsonFilesIn(templatesDir);
  if (templateFiles.empty()) errors.push_back({templatesDir.string(), "", "no lot templates (*.json) found"});
  for (const auto& f : templateFiles) {
    std::string text;
    if (!read(f, text)) continue;
    auto r = content::ReadTemplate(text, f);
    errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    if (!r.lot) continue;
    // A repeated name fails the whole load, so it does not matter that the later lot then replaces
    // the earlier one.
    if (app->templates_.count(r.lot->name))
      errors.push_back({f, "/name", "a lot template named \"" + r.lot->name + "\" exists already"});
    app->templates_[r.lot->name] = std::move(*r.lot);
  }

  std::vector<std::string> levelFiles = options.levelFiles;
  // A list given in the options keeps its own order; the directory is searched only when there is
  // none.
  if (levelFiles.empty()) levelFiles = JsonFilesIn(root / "levels");
  if (levelFiles.empty()) errors.push_back({(root / "levels").string(), "", "no level files found"});
  for (const auto& f : levelFiles) {
    std::string text;
    if (!read(f, text)) continue;
    auto r = content::ReadLevel(text, f);
    errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    if (!r.level) continue;
    auto t = app->templates_.find(r.level->templateName);
    if (t == app->templates_.end()) {
      errors.push_back({f, "/template", "no lot template named \"" + r.level->templateName + "\""});
      continue;
    }
    auto more = content::CheckLevelAgainstTemplate(*r.level, t->second);
    errors.insert(errors.end(), more.begin(), more.end());
    // The position in levels_ fixes the level's scene id and title number, so the order of the
    // files matters.
    app->levels_.push_back(std::move(*r.level));
  }

  // The daily level's shipped fallback, when there is one: a level file like the others.
  if (const fs::path fallback = root / "daily" / "fallback.json"; fs::exists(fallback)) {
    std::string text;
    if (read(fallback.string(), text)) {
      auto r = content::ReadLevel(text, fallback.string());
      errors.insert(errors.end(), r.errors.begin(), r.errors.end());
      // Without a level the iterator is end(), and both branches below test r.level first, so
      // neither touches a missing level.
      auto t = r.level ? app->templates_.find(r.level->templateName) : app->templates_.end();
      if (r.level && t == app->templates_.end())
        errors.push_back({fallback.string(), "/template", "no lot template named \"" + r.level->templateName + "\""});
      else if (r.level) {
        auto more = content::CheckLevelAgainstTemplate(*r.level, t->second);
        errors.insert(errors.end(), more.begin(), more.end());
        // The text is kept rather than the parsed level, because MakeDaily and HasWinningOrder
        // take text.
        app->dailyFallback_ = text;
      }
    }
  }

  const std::string settingsFile = (root / "settings.json").string();
  std::string text;
  if (read(settingsFile, text)) {
    auto s = DeploymentSettings::Parse(text, settingsFile);
    if (s.settings) app->settings_ = *s.settings;
    else errors.push_back({settingsFile, s.errorPointer, s.expected});
  }
  // Every interface text, in the settings' language: a translation is one more file.
  const std::string stringsFile = (root / "strings" / (app->settings_.language + ".json")).string();
  // This runs even after a settings fault, with whatever language settings_ already held, so both
  // files can be reported in one load.
  if (std::string words; read(stringsFile, words)) {
    auto t = UiTexts::Parse(words, stringsFile);
    if (t.texts) {
      app->texts_ = *t.texts;
      // The level map names every level it offers.
      for (int n = 1; n <= static_cast<int>(app->levels_.size()); ++n)
        if (!app->texts_.HasLevelTitle(n)) {
          // Only the first gap is reported: if levels 12 and 15 of 30 lack titles, the error names
          // level 12.
          errors.push_back({stringsFile, "/" + UiTexts::LevelTitleKey(n),
                            "missing; every level needs its title (level " + std::to_string(n) + " of " +
                                std::to_string(app->levels_.size()) + ")"});
          break;
        }
    } else {
      errors.push_back({stringsFile, t.errorPointer, t.expected});
    }
  }
  if (!errors.empty()) return nullptr;
  return app;
}

// Must run after the scene is built, since it inspects the fields of the built world; the result
// is stored before the assertion uses it.
void GameApp::CheckWiring(zv::World& world, const std::string& scene) {
  unsetFields_ = zv::UnsetSceneFields(world);
  zv::AssertSceneWired(unsetFields_, scene);
}

void GameApp::Install(zv::World& world) {
  lastScene_ = -1;
  built_.clear();  // the levels of an earlier world went with it
  UiTexts::Use(texts_);
  // Providers of another type fail the cast and are left alone. This comes before the wrapping
  // below, while world.Ads() still gives the front end's provider.
  if (auto* house = dynamic_cast<zv::HouseAdService*>(&world.Ads())) house->SetWords(HouseAdWords(texts_));
  // This deployment's ad pacing sits in front of whatever ad provider the front end gave.
  auto paced = std::make_unique<zv::PacedAdService>(world.Ads(), settings_.adPacing);
  // The reference is taken while `paced` still owns the service; the next call moves ownership to
  // the world and leaves `paced` empty.
  pacing_ = zv::Ref<zv::PacedAdService>(*paced);
  world.AdoptAds(std::move(paced));
  // The lives and the other run-long controllers come with the first game scene: the start-up
  // resume, which credits the time spent closed, waits for them.
  world.HoldStartupResume();
  world.RegisterScene(kLoadingScene, "Loading", [this](zv::World& w) {
    BuildLoadingScene(w);
    CheckWiring(w, "loading");
    lastScene_ = kLoadingScene;
  });
  world.RegisterScene(kGameScene, "Game", [this](zv::World& w) {
    BuildGameScene(w, -1);
    CheckWiring(w, "game");
    lastScene_ = kGameScene;
  });
  world.RegisterScene(kDailyScene, "Game, daily level", [this](zv::World& w) {
    // The date is read when the scene is built, not when it is registered, so a visit after
    // midnight gets the new day's level.
    const zv::LocalDateTime now = w.DeviceClock().LocalNow();
    // DailyFor also sets daily_, which LevelAt falls back on. The flag is true only during the
    // build, and only if the date has a level.
    buildingDaily_ = DailyFor(now.year, now.month, now.day) != nullptr;
    BuildGameScene(w, -1);
    buildingDaily_ = false;
    // Daily and numbered levels both record kGameScene, so lastScene_ does not tell them apart.
    lastScene_ = kGameScene;
  });
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const int level = static_cast<int>(i);
    // Index 0 becomes scene kLevelSceneBase + 1, named level 1. The lambda copies `level`, as it
    // outlives the loop.
    world.RegisterScene(kLevelSceneBase + level + 1, "Game, level " + std::to_string(level + 1),
                        [this, level](zv::World& w) {
                          BuildGameScene(w, level);
                          CheckWiring(w, "game");
                          lastScene_ = kGameScene;
                        });
  }
}

const content::LevelData* GameApp::DailyFor(int year, int month, int day) {
  // Month 3 and day 7 add 307 to year * 10000; two digits for each part keep the dates apart.
  const int date = year * 10000 + month * 100 + day;
  // Made once a date, a date without one included.
  auto [at, fresh] = dailies_.try_emplace(date);
  if (fresh) {
    const auto tpl = templates_.find("standard");
    // Without this template the entry stays empty, and the date has no level.
    if (tpl != templates_.end()) {
      const levels::DailyLevel made = levels::MakeDaily({year, month, day}, tpl->second, dailyFallback_);
      auto r = content::ReadLevel(made.text, "daily " + std::to_string(date));
      // Not solved: not offered.
      if (!made.order.empty() && r.level && r.errors.empty() &&
          content::CheckLevelAgainstTemplate(*r.level, tpl->second).empty())
        at->second = std::move(*r.level);
    }
  }
  // Set for cached dates too, since another date may have been asked for in between and LevelAt
  // reads daily_.
  daily_ = at->second ? &*at->second : nullptr;
  dailyDate_ = date;
  return daily_;
}

// Tries the cheaper answers first: the cache, then a fallback that can be won. Those leave daily_
// alone; only the last resort, DailyFor, builds the level and changes it.
bool GameApp::DailyOffered(int year, int month, int day) {
  if (const auto at = dailies_.find(year * 10000 + month * 100 + day); at != dailies_.end())
    return at->second.has_value();
  // MakeDaily ends with the fallback when no try fits: a fallback that wins offers every date.
  if (!fallbackWins_) {
    const auto tpl = templates_.find("standard");
    // Worked out on first need and kept. The order of the tests matters: tpl->second must not be
    // read when the template was not found.
    fallbackWins_ =
        tpl != templates_.end() && !dailyFallback_.empty() && levels::HasWinningOrder(dailyFallback_, tpl->second);
  }
  return *fallbackWins_ || DailyFor(year, month, day) != nullptr;
}

// Makes the text anew on each call and leaves the cache and daily_ alone. It does not check that
// the result can be solved, and returns an empty string without the template.
std::string GameApp::DailyText(int year, int month, int day) const {
  const auto tpl = templates_.find("standard");
  if (tpl == templates_.end()) return {};
  return levels::MakeDaily({year, month, day}, tpl->second, dailyFallback_).text;
}

const content::LevelData& GameApp::LevelAt(int index) const {
  // A negative index becomes a huge unsigned value, so -1 fails the range test like an index past
  // the end and selects *daily_. DailyFor must have found a level before that, or the pointer is
  // null.
  const auto i = static_cast<std::size_t>(index);
  return i < levels_.size() ? levels_[i] : *daily_;
}

}  // namespace zorvane::assembly
