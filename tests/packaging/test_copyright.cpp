// The licences as packaged: the Debian copyright file the build writes (the
// machine-readable format 1.0) names the MIT licence for the code and CC BY
// 4.0 for art/ and data/, and carries each licence's full text from
// LICENSES/ line for line; the AppStream metainfo names both.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef VINTREL_COPYRIGHT_FILE
#error "VINTREL_COPYRIGHT_FILE names the copyright file the build writes"
#endif

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string strip(const std::string& s) {
  const auto first = s.find_first_not_of(" \n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \n") - first + 1);
}

// A paragraph's fields; a field's value is its first line's text, then
// each continuation line as written (with its leading space).
using Paragraph = std::map<std::string, std::vector<std::string>>;

std::vector<Paragraph> paragraphs(const std::string& text, std::vector<std::string>* problems) {
  std::vector<Paragraph> out;
  std::istringstream in(text);
  std::string line, field;
  Paragraph current;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!current.empty()) out.push_back(current);
      current.clear();
      field.clear();
    } else if (line[0] == ' ') {
      if (field.empty()) problems->push_back("continuation without a field: " + line);
      else if (strip(line).empty()) problems->push_back("blank continuation line in " + field);
      else current[field].push_back(line);
    } else {
      const auto colon = line.find(':');
      if (colon == std::string::npos) {
        problems->push_back("not a field: " + line);
        continue;
      }
      field = line.substr(0, colon);
      current[field] = {strip(line.substr(colon + 1))};
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// A stand-alone License paragraph's text as plain lines.
std::string body(const std::vector<std::string>& value) {
  std::string text;
  for (std::size_t i = 1; i < value.size(); i++) text += (value[i] == " ." ? "" : value[i].substr(1)) + "\n";
  return strip(text);
}

TEST(Licences, DebianCopyrightFileNamesWhichLicenceCoversWhatWithTheirFullTexts) {
  const std::string text = read_text(VINTREL_COPYRIGHT_FILE);
  ASSERT_FALSE(text.empty()) << VINTREL_COPYRIGHT_FILE;
  std::vector<std::string> problems;
  const std::vector<Paragraph> all = paragraphs(text, &problems);
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
  ASSERT_GE(all.size(), 3u);

  const Paragraph& header = all[0];
  ASSERT_EQ(header.count("Format"), 1u);
  EXPECT_EQ(header.at("Format")[0], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(header.at("Upstream-Name")[0], "vintrelplus");

  // Files paragraphs in order (a later one overrides an earlier match),
  // and the stand-alone License paragraphs.
  std::vector<std::pair<std::string, std::string>> files;  // pattern, licence
  std::map<std::string, std::string> texts;               // licence, full text
  for (std::size_t i = 1; i < all.size(); i++) {
    const Paragraph& p = all[i];
    ASSERT_EQ(p.count("License"), 1u) << "paragraph " << i;
    const std::vector<std::string>& licence = p.at("License");
    if (p.count("Files")) {
      ASSERT_EQ(p.count("Copyright"), 1u) << p.at("Files")[0];
      EXPECT_NE(p.at("Copyright")[0].find("The vintrelplus developers"), std::string::npos);
      files.emplace_back(p.at("Files")[0], licence[0]);
    } else {
      EXPECT_EQ(p.size(), 1u) << licence[0] << ": a stand-alone licence holds only its text";
      texts[licence[0]] = body(licence);
    }
  }
  const std::vector<std::pair<std::string, std::string>> want = {{"*", "MIT"},
                                                                  {"art/* data/*", "CC-BY-4.0"}};
  EXPECT_EQ(files, want);

  struct Text {
    const char* licence;
    const char* file;
    const char* first_words;  // the text from here on (the MIT file opens with its title and holders)
  };
  for (const Text& t : {Text{"MIT", "MIT.txt", "Permission is hereby granted"},
                        Text{"CC-BY-4.0", "CC-BY-4.0.txt", "Attribution 4.0 International"}}) {
    const std::string full = read_text(std::string(VINTREL_LICENCES_DIR) + "/" + t.file);
    const auto start = full.find(t.first_words);
    ASSERT_NE(start, std::string::npos) << t.file;
    ASSERT_EQ(texts.count(t.licence), 1u) << t.licence << " has no text";
    EXPECT_EQ(texts.at(t.licence), strip(full.substr(start))) << t.licence;
  }
  EXPECT_EQ(texts.size(), 2u);
}

TEST(Licences, MetainfoNamesBothLicences) {
  const std::string metainfo = read_text(VINTREL_METAINFO_FILE);
  EXPECT_NE(metainfo.find("<project_license>MIT AND CC-BY-4.0</project_license>"), std::string::npos);
  EXPECT_NE(metainfo.find("<metadata_license>MIT</metadata_license>"), std::string::npos);
}

}  // namespace
