/*
 * Runs the DOS search over real temporary directories and checks the names, attributes, order and
 * end codes it gives. Most tests list through one helper that calls findFirst, then findNext until
 * dosError is no longer 0; the rest drive the records by hand to change the directory, or to
 * interleave or abandon searches. dosError is one value for the whole process, overwritten by each
 * findFirst and findNext, so it must be read before the next call. The expected lists are in byte
 * order, where capitals come before small letters and "." comes before both.
 */
#include "platform/dos_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_services.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using Names = std::vector<std::string>;

// The defaulted comparison is what lets EXPECT_EQ compare whole lists of entries.
struct Found {
  std::string name;
  uint8_t attributes;
  bool operator==(const Found&) const = default;
};
// GoogleTest finds this by its name and argument type when it prints a failure. The int keeps the
// attributes from being written as a character.
void PrintTo(const Found& found, std::ostream* out) {
  *out << found.name << ":" << int{found.attributes};
}

// Every entry that the search for `searchPath` returns, and the dosError that ended it.
std::vector<Found> listAll(const std::string& searchPath, uint8_t mask,
                           uint8_t* endCode = nullptr) {
  std::vector<Found> found;
  dos::SearchRecord record;
  dos::findFirst(searchPath, mask, record);
  // A code of 0 means that the record holds an entry. It is copied before findNext overwrites the
  // record. The loop ends with 2 when findFirst found nothing, or 18 after the last entry.
  while (dos::dosError() == 0) {
    found.push_back({record.name.str(), record.attributes});
    dos::findNext(record);
  }
  if (endCode) *endCode = dos::dosError();
  return found;
}

// prefix, n and ".pas", built without string concatenation (which GCC 12 warns about wrongly).
std::string numbered(const char* prefix, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d.pas", prefix, n);
  return name;
}

Names namesOf(const std::vector<Found>& found) {
  Names names;
  for (const auto& f : found) names.push_back(f.name);
  return names;
}

class Search : public ::testing::Test {
 protected:
  // The search slots and the last error outlive a test, so the start-up call comes before each
  // one.
  void SetUp() override { dos::initDosServices(); }
  std::string searchPath(const std::string& pattern) const { return root.path() + "\\" + pattern; }
  TempDir root;
};

TEST_F(Search, MatchesWildcardsIgnoringCase) {
  for (const char* name :
       {"prog.pas", "PROG.PAS", "prog.pas.bak", "a.b.pas", ".hidden.pas", "README", "prog1.pas",
        "PROG12.PAS", "x", "caf\xc3\xa9.txt", "wide\xe4\xb8\xad.txt", "cut\xc3.txt",
        "new\xf0\x9f\xab\xa8.txt", "mark\xe0\xa4\x83.txt", "accent\xcc\x81.txt"})
    root.write(name, "");
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.PAS", {".hidden.pas", "PROG.PAS", "PROG12.PAS", "a.b.pas", "prog.pas", "prog1.pas"}},
      {"*.p?s", {".hidden.pas", "PROG.PAS", "PROG12.PAS", "a.b.pas", "prog.pas", "prog1.pas"}},
      {"PROG?.PAS", {"prog1.pas"}},
      {"prog.pas", {"PROG.PAS", "prog.pas"}},
      {"*.BAK", {"prog.pas.bak"}},
      {"*.*",
       {".", "..", ".hidden.pas", "PROG.PAS", "PROG12.PAS", "README", "a.b.pas",
        "accent\xcc\x81.txt", "caf\xc3\xa9.txt", "cut\xc3.txt", "mark\xe0\xa4\x83.txt",
        "new\xf0\x9f\xab\xa8.txt", "prog.pas", "prog.pas.bak", "prog1.pas", "wide\xe4\xb8\xad.txt",
        "x"}},
      // "?" takes one character: a UTF-8 sequence for a printable one, or a byte that is none.
      {"caf?.txt", {"caf\xc3\xa9.txt"}},
      {"caf??.txt", {}},
      {"wide?.txt", {"wide\xe4\xb8\xad.txt"}},
      {"cut?.txt", {"cut\xc3.txt"}},
      {"new?.txt", {"new\xf0\x9f\xab\xa8.txt"}},  // newer than the C library's tables
      {"mark?.txt", {"mark\xe0\xa4\x83.txt"}},    // a spacing mark
      {"accent?.txt", {"accent\xcc\x81.txt"}},    // a combining mark
      {"???\xc3\xa9.txt", {"caf\xc3\xa9.txt"}},
      {"readme.*", {"README"}},  // ".*" takes a name without a period
      {"p*s", {"PROG.PAS", "PROG12.PAS", "prog.pas", "prog1.pas"}},
      {"?", {".", "x"}},
      {"*a*b*", {"a.b.pas", "prog.pas.bak"}},
      {"*.pas.", {}},
      {"readme.", {}},
  };
  for (const auto& c : cases) {
    uint8_t end = 0;
    // Mask 63 lets hidden, system and directory entries through, so only the pattern decides, and
    // "." and ".." show up.
    Names got = namesOf(listAll(searchPath(c.pattern), 63, &end));
    EXPECT_EQ(got, c.names) << c.pattern;
    EXPECT_EQ(end, got.empty() ? 2 : 18) << c.pattern;
  }
}

// One entry of each kind that the mask or the attributes tell apart. "dangling" has no target, so
// the link itself is judged and counts as a system entry; "link.pas" is followed and counts as an
// ordinary file.
class Masks : public Search {
 protected:
  void SetUp() override {
    Search::SetUp();
    root.makeDirectory("sub");
    root.write(".dot", "");
    ASSERT_EQ(mkfifo(root.join("fifo").c_str(), 0644), 0);
    chmod(root.write("ro.pas", "").c_str(), 0444);
    root.write("plain.pas", "");
    ASSERT_EQ(symlink("nowhere", root.join("dangling").c_str()), 0);
    ASSERT_EQ(symlink("plain.pas", root.join("link.pas").c_str()), 0);
  }
};

// A mask only adds entries: one is left out when it has a hidden, system or directory bit that the
// mask lacks. With mask 2, "sub" (16) is left out and ".dot" (2) is found. Bits 1, 8 and 32 decide
// nothing, so masks 0, 8 and 33 give the same list.
TEST_F(Masks, FindOrdinaryReadOnlyAndArchiveEntriesAlways) {
  struct Case {
    uint8_t mask;
    Names names;
  } cases[] = {
      {33, {"link.pas", "plain.pas", "ro.pas"}},
      {0, {"link.pas", "plain.pas", "ro.pas"}},
      {2, {".dot", "link.pas", "plain.pas", "ro.pas"}},
      {4, {"dangling", "fifo", "link.pas", "plain.pas", "ro.pas"}},
      {16, {".", "..", "link.pas", "plain.pas", "ro.pas", "sub"}},
      {8, {"link.pas", "plain.pas", "ro.pas"}},  // there is never a volume label
      {63, {".", "..", ".dot", "dangling", "fifo", "link.pas", "plain.pas", "ro.pas", "sub"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(namesOf(listAll(searchPath("*.*"), c.mask)), c.names) << +c.mask;
}

TEST_F(Masks, GiveEachEntryItsAttributes) {
  // ".." is 16 only while this user may write the parent of the temporary directory; otherwise the
  // read-only bit would make it 17.
  std::vector<Found> expected = {
      {".", 16},   {"..", 16},       {".dot", 2 | 32},  {"dangling", 4},
      {"fifo", 4}, {"link.pas", 32}, {"plain.pas", 32}, {"sub", 16},
  };
  std::vector<Found> found = listAll(searchPath("*"), 63);
  // "ro.pas" is taken out because its value depends on the user: root may write it and gets 32,
  // others get 33.
  found.erase(
      std::remove_if(found.begin(), found.end(), [](const Found& f) { return f.name == "ro.pas"; }),
      found.end());
  EXPECT_EQ(found, expected);
}

// The child may run as a user who does not own the files, so the directory is opened to 0755 for
// reading and searching.
TEST_F(Masks, MarkWhatThisUserMayNotWriteReadOnly) {
  // Root may write anything, so the search runs as an ordinary user when the test runs as root.
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  // Writable by others too, or "plain.pas" and the link to it would also be marked read-only for
  // the child's user.
  ASSERT_EQ(chmod(root.join("plain.pas").c_str(), 0666), 0);
  int attributes = testing_support::runInChild([&] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // The codes from 200 up cannot be mistaken for attributes, which reach 63 at most.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 200;
    std::vector<Found> found = listAll(searchPath("*.pas"), 33);
    if (found.size() != 3 || found[0].attributes != 32 || found[1].attributes != 32) return 201;
    return found[2].name == "ro.pas" ? static_cast<int>(found[2].attributes) : 202;
  });
  // 33 is the archive bit, 32, and the read-only bit, 1.
  EXPECT_EQ(attributes, 33);
}

TEST_F(Search, ReportsWhatIsMissing) {
  root.write("src/a.pas", "");
  root.write("file.pas", "");
  // A path ending in a separator leaves an empty pattern, which matches nothing: 2, not 3. The two
  // long patterns differ by one "*". With a root of 20 bytes the first has 226 of them, and 20 + 1
  // + 3 + 226 + 5 = 255 is still accepted; the second makes 256.
  struct Case {
    std::string searchPath;
    uint8_t code;
  } cases[] = {
      {searchPath("SRC\\*.PAS"), 0},
      {searchPath("src\\*.txt"), 2},
      {searchPath("src\\"), 2},
      {searchPath("missing\\*.pas"), 3},
      {searchPath("file.pas\\*.pas"), 3},  // a file where a directory is expected
      {searchPath("src\\missing\\..\\*.pas"), 3},
      {"A:*.PAS", 3},
      {"c:\\*.*", 3},
      {searchPath("\xe9\xff*.pas"), 2},
      {searchPath(std::string(70, 'x')), 2},
      {searchPath("fil" + std::string(255 - root.path().size() - 9, '*') + "e.pas"),
       0},  // 255 bytes
      {searchPath("fil" + std::string(256 - root.path().size() - 9, '*') + "e.pas"),
       3},  // never cut
  };
  for (const auto& c : cases) {
    dos::SearchRecord record;
    dos::findFirst(c.searchPath, 63, record);
    EXPECT_EQ(dos::dosError(), c.code) << c.searchPath;
    dos::findNext(record);
    // After the lone match, and after a search that found nothing, there are no more files.
    EXPECT_EQ(dos::dosError(), 18) << c.searchPath;
  }
  // A record without a search has a null state, which findNext must take as the end of the files.
  dos::SearchRecord neverStarted;
  dos::findNext(neverStarted);
  EXPECT_EQ(dos::dosError(), 18);
}

TEST_F(Search, ListsAHugeDirectoryInByteOrderAndKeepsTheNameAsStored) {
  Names expected;
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    // 7919 shares no factor with 10000, so each number from 0 to 9999 comes up exactly once, out
    // of order: 0, 7919, 5838 and so on. Every third name is in capitals, which sorts it before
    // those in small letters.
    std::snprintf(name, sizeof name, i % 3 ? "f%05d.pas" : "F%05d.PAS", (i * 7919) % 10000);
    expected.push_back(name);
  }
  // 255 bytes is also the most that the search's one-byte name length can hold. "L" sorts between
  // "F" and "f", so this name belongs in the middle of the list.
  std::string longName = std::string(251, 'L') + ".pas";  // as long as Linux allows
  expected.push_back(longName);
  for (const auto& name : expected) root.write(name, "");
  root.write("other.txt", "");
  std::sort(expected.begin(), expected.end());

  Names got;
  dos::SearchRecord record;
  // The pattern is short; the directory is the current one.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(root.path().c_str()), 0);
  dos::findFirst("*.pas", 33, record);
  while (dos::dosError() == 0) {
    got.push_back(record.name.str());
    dos::findNext(record);
  }
  EXPECT_EQ(dos::dosError(), 18);
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST_F(Search, SurvivesEntriesComingAndGoingDuringTheListing) {
  // The numbers run from 1000 to 3999, all of four digits, so byte order is also numeric order.
  for (int i = 0; i < 3000; ++i) root.write(numbered("n", 1000 + i), "");
  std::set<std::string> removed;
  Names got;
  dos::SearchRecord record;
  dos::findFirst(searchPath("*.pas"), 33, record);
  int step = 0;
  while (dos::dosError() == 0) {
    got.push_back(record.name.str());
    // Remove names ahead of the search and add new ones on both sides of it.
    std::string ahead = numbered("n", 1000 + (step * 37) % 3000);
    // Only names after the last one returned are removed. Step 0 picks n1000, which is already
    // returned, and removes nothing; step 1 picks n1037 and removes it. The search collected that
    // name at the start and must skip it when its turn comes.
    if (ahead > got.back() && unlink(root.join(ahead).c_str()) == 0) removed.insert(ahead);
    root.write(numbered("m", step), "");
    // A "z" name sorts after every "n" name, so a search that kept picking up new entries would
    // have no end here.
    root.write(numbered("z", step), "");
    ++step;
    dos::findNext(record);
  }
  EXPECT_EQ(dos::dosError(), 18);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  // Looking at neighbours finds every duplicate only because the list is sorted; the binary search
  // below relies on that too.
  EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
  for (const auto& name : got) EXPECT_EQ(removed.count(name), 0u) << name;
  for (int i = 0; i < 3000; ++i) {
    std::string name = numbered("n", 1000 + i);
    // Names that stayed throughout must be listed. The added "m" and "z" names are neither
    // required nor forbidden.
    if (!removed.count(name)) {
      EXPECT_TRUE(std::binary_search(got.begin(), got.end(), name)) << name;
    }
  }
}

// The directory as written comes first, then the first that matches ignoring case.
TEST_F(Search, FindsTheDirectoryAsWrittenFirst) {
  // The two directories differ only in letter case, so the file in each tells which one was
  // searched. "Dir" comes before "dir" in byte order.
  root.write("Dir/x.pas", "");
  root.write("dir/y.pas", "");
  struct Case {
    const char* pattern;
    const char* found;
  } cases[] = {
      {"dir\\*.pas", "y.pas"},
      {"Dir\\*.pas", "x.pas"},
      {"DIR\\*.PAS", "x.pas"},  // neither exists: the first in byte order
  };
  for (const auto& c : cases) {
    dos::SearchRecord record;
    dos::findFirst(searchPath(c.pattern), 33, record);
    ASSERT_EQ(dos::dosError(), 0) << c.pattern;
    EXPECT_EQ(record.name.view(), c.found) << c.pattern;
  }
}

TEST_F(Search, RecordsTheLinuxIdentityOfEachEntry) {
  std::string path = root.write("one.pas", "12345");
  dos::SearchRecord record;
  dos::findFirst(searchPath("ONE.PAS"), 33, record);
  ASSERT_EQ(dos::dosError(), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(record.device, st.st_dev);
  EXPECT_EQ(record.inode, st.st_ino);
  EXPECT_EQ(record.size, 5u);
}

TEST_F(Search, KeepsSeveralSearchesApart) {
  for (const char* name : {"a1.pas", "a2.pas", "b1.txt", "b2.txt"}) root.write(name, "");
  dos::SearchRecord pas, txt;
  dos::findFirst(searchPath("*.pas"), 33, pas);
  dos::findFirst(searchPath("*.txt"), 33, txt);
  EXPECT_EQ(pas.name.view(), "a1.pas");
  EXPECT_EQ(txt.name.view(), "b1.txt");
  dos::findNext(pas);
  EXPECT_EQ(pas.name.view(), "a2.pas");
  dos::findNext(txt);
  EXPECT_EQ(txt.name.view(), "b2.txt");

  // Many abandoned searches: the oldest ones give way, and nothing breaks.
  dos::SearchRecord abandoned[10];
  // There are four slots, and the two searches above hold two. The first two records here take the
  // free ones, the third takes over the slot of `pas`, the fourth that of `txt`, and the rest push
  // out one another. `pas` then no longer matches its slot's id and gets 18, while the last record
  // still has its search.
  for (auto& record : abandoned) dos::findFirst(searchPath("*.*"), 63, record);
  dos::findNext(pas);
  EXPECT_EQ(dos::dosError(), 18);
  dos::findNext(abandoned[9]);
  EXPECT_EQ(dos::dosError(), 0);
  // With mask 63 the first entry was ".", so the next is "..".
  EXPECT_EQ(abandoned[9].name.view(), "..");
}

// The number of this process's open file descriptors.
std::size_t openDescriptors() {
  // The iterator's own descriptor is counted as well. It adds the same one to each count, so
  // differences between counts hold.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A search left in progress, as a check for any match leaves it, holds its directory only as
// long as its record lives.
TEST_F(Search, ASearchLeftInProgressLetsItsDirectoryGoWithItsRecord) {
  root.write("a.pas", "");
  root.write("b.pas", "");
  const std::size_t before = openDescriptors();
  {
    dos::SearchRecord record;
    dos::findFirst(searchPath("*.pas"), 63, record);
    ASSERT_EQ(dos::dosError(), 0);
    // The search keeps its directory open after the first match, to look at later entries through
    // it.
    EXPECT_EQ(openDescriptors(), before + 1);
  }
  // The record went out of scope without a findNext, so its destructor alone must have closed the
  // directory.
  EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
