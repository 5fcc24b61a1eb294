/*
 * Checks how the data and cache folders are chosen from an override or the environment, and how a
 * lock keeps a second holder out of a data folder. The environment is passed in as a lookup
 * function, so the tests supply their own variables and leave the real ones alone. Folders are
 * really created under temporary directories and then examined on disk. Results carry either a
 * value or an error, so ok() is asserted before either is read.
 */
#include "platform/DataDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "PlatformTestUtil.h"

namespace puka {
namespace {

using test::TempDir;

// The map is moved into the returned function, which therefore owns its variables. A missing name
// gives nullopt and a name set to "" gives an empty string, so tests can tell unset from empty.
EnvLookup fakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type bits and keeps the permission bits: a folder with mode 040700 gives
    // 0700.
    return st.st_mode & 07777;
}

TEST(DataDir, ResolvesFromEnvironmentOrOverrideAndCreatesFolders) {
    TempDir home;
    const std::string h = home.path();
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::string overrideDir, data, cache;
    };
    // All rows share one home, so the later rows that fall back to the defaults also show that
    // existing folders are accepted. The override wins over XDG_DATA_HOME, loses its trailing
    // slash and holds the cache inside itself.
    const Case cases[] = {
        {"defaults under home", {{"HOME", h}}, "", h + "/.local/share/puka", h + "/.cache/puka"},
        {"xdg folders", {{"HOME", h}, {"XDG_DATA_HOME", h + "/d"}, {"XDG_CACHE_HOME", h + "/c"}}, "", h + "/d/puka", h + "/c/puka"},
        {"empty xdg values", {{"HOME", h}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}}, "", h + "/.local/share/puka", h + "/.cache/puka"},
        {"relative xdg values are ignored", {{"HOME", h}, {"XDG_DATA_HOME", "rel"}}, "", h + "/.local/share/puka", h + "/.cache/puka"},
        {"override holds both", {{"HOME", h}, {"XDG_DATA_HOME", h + "/d"}}, h + "/run1/", h + "/run1", h + "/run1/cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dirs = resolveDataDirs(c.overrideDir, fakeEnv(c.env));
        ASSERT_TRUE(dirs.ok()) << dirs.error();
        EXPECT_EQ(dirs.value().data, c.data);
        EXPECT_EQ(dirs.value().cache, c.cache);
        EXPECT_TRUE(std::filesystem::is_directory(c.data));
        EXPECT_TRUE(std::filesystem::is_directory(c.cache));
        // The mask keeps the group and other bits: 0700 leaves 0, while 0755 would leave 055.
        EXPECT_EQ(modeOf(c.data) & 077, 0u) << "player data must not be readable by others";
    }
}

TEST(DataDir, RelativeOverrideBecomesAbsolute) {
    TempDir base;
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(base.path());
    auto dirs = resolveDataDirs("sub/dir", fakeEnv({}));
    // The working directory belongs to the whole process. It is restored before the assertion,
    // because a failed ASSERT leaves the test at once and later tests would run in a deleted
    // folder.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(dirs.ok()) << dirs.error();
    // The temporary path may itself contain links, while the working directory is reported with
    // links resolved, so the expected path is resolved too.
    EXPECT_EQ(dirs.value().data, std::filesystem::canonical(base.path()).string() + "/sub/dir");
}

TEST(DataDir, UnusableFolderGivesClearFailure) {
    TempDir base;
    test::writeFile(base.file("taken"), "a file, not a folder");
    auto onFile = resolveDataDirs(base.file("taken"), fakeEnv({}));
    ASSERT_FALSE(onFile.ok());
    EXPECT_NE(onFile.error().find(base.file("taken")), std::string::npos) << onFile.error();

    // XDG_DATA_HOME settles only the data folder. The cache still needs a home, and an empty HOME
    // does not provide one.
    auto noHome = resolveDataDirs("", fakeEnv({{"HOME", ""}, {"XDG_DATA_HOME", base.path()}}));
    // With no HOME the password database may still name a home folder; either way no crash,
    // and a failure says what to set.
    if (!noHome.ok()) {
        EXPECT_NE(noHome.error().find("--data-dir"), std::string::npos);
    }
}

TEST(DataDirLock, SecondHolderIsRefusedUntilFirstReleases) {
    TempDir dir;
    {
        auto first = DataDirLock::acquire(dir.path());
        ASSERT_TRUE(first.ok()) << first.error();
        // Asks again within the same process, so the lock has to refuse a second holder here as
        // well as in another process.
        auto second = DataDirLock::acquire(dir.path());
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error(), "Puka is already running with this data folder: " + dir.path());

        auto otherProcess = test::runInChild([&](std::string& report) {
            auto lock = DataDirLock::acquire(dir.path());
            report = lock.ok() ? "acquired" : lock.error();
            // The child exits with 0 when it was refused and 1 when it got the lock, so 0 is the
            // expected result below.
            return lock.ok() ? 1 : 0;
        });
        EXPECT_EQ(otherProcess.exitCode, 0) << otherProcess.text;
        EXPECT_EQ(otherProcess.text, "Puka is already running with this data folder: " + dir.path());

        DataDirLock moved = std::move(first.value());  // the lock travels with the object
        // The moved-from object is still in scope, so this shows that the move neither released
        // the lock nor left it behind.
        EXPECT_FALSE(DataDirLock::acquire(dir.path()).ok());
    }
    // Both lock objects ended with the block above, which is what frees the folder.
    EXPECT_TRUE(DataDirLock::acquire(dir.path()).ok());
}

}  // namespace
}  // namespace puka
