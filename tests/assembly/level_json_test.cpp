// Level files are read by a plain reader of our own, which leaves every text it does not take to
// the JSON library. Where it takes one, it must read exactly what the library reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/content/LevelData.h"
#include "app/content/LevelDataJson.h"

namespace zorvane::content::json {
namespace {

// A value as the checks see it: an object's members by name, a repeated name by its last entry.
std::string Canon(const Node& n) {
  switch (n.kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return n.boolean ? "true" : "false";
    case Kind::Integer:
      return std::to_string(n.integer) + "i";
    case Kind::Unsigned:
      return std::to_string(n.whole) + "u";
    case Kind::Float: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17gf", n.number);
      return buf;
    }
    case Kind::String:
      return "\"" + std::string(n.text) + "\"";
    case Kind::Array: {
      std::string out = "[";
      const Node* e = n.First();
      for (std::uint32_t i = 0; i < n.size; ++i, e = e->Next()) out += Canon(*e) + ",";
      return out + "]";
    }
    case Kind::Object: {
      std::map<std::string, std::string> members;
      const Node* e = n.First();
      for (std::uint32_t i = 0; i < n.size; ++i, e = e->Next()) members[std::string(e->name)] = Canon(*e);
      std::string out = "{";
      for (const auto& [k, v] : members) out += "\"" + k + "\":" + v + ",";
      return out + "}";
    }
  }
  return "?";
}

std::string Describe(const Document& doc) {
  if (doc.Nodes().empty()) return "(nothing)";
  // Every node is inside the root's span, and the root's span is every node.
  EXPECT_EQ(doc.Root().span, doc.Nodes().size());
  return Canon(doc.Root());
}

TEST(LevelJson, ThePlainReaderReadsWhatTheLibraryReads) {
  const char* const texts[] = {
      // Whole numbers: unsigned unless written with a minus sign, up to 64 bits either way.
      R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 9223372036854775808])",
      // Numbers with a fraction or an exponent are doubles, however whole.
      R"([1.0, -0.0, 2.5e+1, 1E2, 1e-2, 0.1, 1.0000000000000002, 3.4028235e38, 1e-400])",
      // A repeated name keeps every entry in order (the last one is the one found).
      R"({"color": "red", "id": "a", "color": 2})",
      // Escapes, names with pointer characters, empty and nested containers, every literal.
      R"({"t": "a\"b\\c\/d\n\t\r\b\f", "z~/y": [[], {}, [[true]], {"n": null}, false]})",
      // Any of the four kinds of blank, before, between and after.
      "\r\n\t {\t\"a\"\r:\n[ 1 ,\t2 ] }\n\t\r ",
      // A value alone.
      "\"north\"",
      "-12.5",
  };
  for (const char* text : texts) {
    Document plain, library;
    std::vector<ContentError> errors;
    ASSERT_TRUE(plain.ReadPlain(text)) << "the plain reader takes " << text;
    ASSERT_TRUE(library.ReadThroughLibrary(text, "t.json", errors)) << text;
    EXPECT_EQ(Describe(plain), Describe(library)) << text;
    EXPECT_TRUE(errors.empty());
  }
}

TEST(LevelJson, WhatThePlainReaderLeavesTheLibraryReadsOrRefuses) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF{\"a\": 1}", true},                        // a byte-order mark
      {R"({"c\u006flor": "\u00e9\ud83d\ude00"})", true},       // \u escapes
      {"{\"name\": \"caf\xC3\xA9\"}", true},                   // UTF-8
      {"[18446744073709551616, -9223372036854775809]", true},  // whole numbers past 64 bits
      {"[1e400]", false},
      {"{\"a\": \"\xFF\"}", false},
      {"{\"a\": \"\x01\"}", false},
      {"[1, 2,]", false},
      {"{\"a\": 1,}", false},
      {"[01]", false},
      {"[.5]", false},
      {"[1.]", false},
      {"[-]", false},
      {"[tru]", false},
      {"{\"a\" 1}", false},
      {"[1] [2]", false},
      {"", false},
      {"[\"a\\x\"]", false},
      {"[\"open", false},
  };
  for (const Case& c : cases) {
    Document plain, library, either;
    std::vector<ContentError> errors, eitherErrors;
    EXPECT_FALSE(plain.ReadPlain(c.text)) << c.text;
    EXPECT_EQ(library.ReadThroughLibrary(c.text, "t.json", errors), c.valid) << c.text;
    EXPECT_EQ(either.Read(c.text, "t.json", eitherErrors), c.valid) << c.text;
    EXPECT_EQ(Describe(either), Describe(library)) << c.text;
    ASSERT_EQ(eitherErrors.size(), errors.size()) << c.text;
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(eitherErrors[i].ToString(), errors[i].ToString());
    EXPECT_EQ(errors.empty(), c.valid) << c.text;
  }
}

// What the checks make of the plain reader's values: the kinds and limits they name.
TEST(LevelJson, ChecksSeeTheKindsAndTheLastOfARepeatedName) {
  const std::string car = R"({"id": "a", "at": [0, 0], "facing": "north", "color": "red", "color": COLOR})";
  const std::string level = R"({"template": "standard",
    "camera": {"position": [0, 40, -20], "rotation": [60, 0, 0], "fieldOfView": 55},
    "points": [0], "cars": [CAR], "customers": [[1], [1, 1, 1]]})";
  struct Case {
    std::string color, error;  // error "": read, with colour 2
  };
  const Case cases[] = {
      {"2", ""},
      {"2.0", "l.json: /cars/0/color: expected an integer, got a number"},
      {"18446744073709551615", "l.json: /cars/0/color: integer out of range"},
      {"-9223372036854775808", "l.json: /cars/0/color: integer out of range"},
      {"\"2\"", "l.json: /cars/0/color: expected an integer, got a string"},
      {"2, \"z~/y\": 1, \"b\": 2, \"z~/y\": 3",
       "l.json: /cars/0/b: unknown field \"b\"|l.json: /cars/0/z~0~1y: unknown field \"z~/y\""},
  };
  for (const Case& c : cases) {
    std::string carText = car, text = level;
    carText.replace(carText.find("COLOR"), 5, c.color);
    text.replace(text.find("CAR"), 3, carText);
    const LevelResult r = ReadLevel(text, "l.json");
    std::string got;
    for (const ContentError& e : r.errors) got += (got.empty() ? "" : "|") + e.ToString();
    EXPECT_EQ(got, c.error) << c.color;
    if (c.error.empty()) {
      ASSERT_TRUE(r.level);
      EXPECT_EQ(r.level->cars[0].color, 2);
    }
  }
}

}  // namespace
}  // namespace zorvane::content::json
