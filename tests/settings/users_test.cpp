/*
 * Tests of Users, the store of player profiles kept in one binary file with a generation number.
 * Each change that writes the file raises the generation, and Load and Sync compare the file's
 * generation with memory's to decide which side wins. Each test opens the store on a file in its
 * own temporary folder through FreshUsers and plants file contents built by ProfileFile with
 * folder_.Put. It then checks names, the selection, the generation, notifications counted by
 * Counter, and the file's exact bytes. Damaged or oversized files are expected to be moved aside
 * to users.dat.bad, or to a numbered name when that is taken, while memory stays as it was.
 */
#include "settings/users.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/io/atomic_file.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using settings_test::Bytes;
using settings_test::FreshUsers;
using settings_test::TempFolder;

// Counts Notify calls so tests can tell how many times the store told its listeners of a change.
class Counter : public core::Observer {
public:
    void Notify() override { ++count; }
    int count = 0;
};

// A whole profile file: generation, users with their options, selection.
std::string ProfileFile(std::uint32_t generation,
                        const std::vector<std::pair<std::string, std::vector<std::string>>>& users,
                        const std::string& selected)
{
    // The layout follows the store's file: generation, user count, then for each user the name and
    // its option pair count followed by that many key and value texts, and last the selected name.
    Bytes bytes;
    bytes.Int(static_cast<std::int32_t>(generation)).Int(static_cast<std::int32_t>(users.size()));
    for (const auto& [name, options] : users) {
        // Options are passed flat as key, value, key, value, so the pair count is half the list:
        // {"tokens", "7"} gives 1.
        bytes.Text(name).Int(static_cast<std::int32_t>(options.size() / 2));
        for (const std::string& text : options)
            bytes.Text(text);
    }
    // A file without users ends after the user count with no selected name, as the store writes
    // once its last user is deleted.
    if (!users.empty())
        bytes.Text(selected);
    return bytes.Get();
}

class UsersTest : public ::testing::Test {
protected:
    // Both helpers point at users.dat in the fixture's own temporary folder, so each test starts
    // from a folder of its own.
    std::string FilePath() const { return folder_.Path("users.dat"); }
    std::optional<std::string> File() const { return folder_.Read("users.dat"); }

    TempFolder folder_;
};

// The length 39 is passed explicitly because the text holds zero bytes, which would end a plain C
// string literal early.
const std::string kGolden("\x02\x00\x00\x00" "\x01\x00\x00\x00" "\x02\x00\x00\x00P1" "\x01\x00\x00\x00"
                          "\x06\x00\x00\x00tokens" "\x01\x00\x00\x00" "5" "\x02\x00\x00\x00P1",
                          39);

TEST_F(UsersTest, AddingAPlayerWritesTheDocumentedBytesAndReadsThemBack)
{
    {
        // The inner block closes this store before the second one reads the same file.
        FreshUsers users(FilePath());
        core::ptr<User> player(new User("P1"));
        player->Set("tokens", Value(5u));
        users->Add(player);
        // A single Add takes the fresh store to generation 2 and selects the new player.
        EXPECT_EQ(users->GetGeneration(), 2u);
        EXPECT_EQ(users->GetSelected(), player);
        // The file is written during Add itself, with no Commit.
        EXPECT_EQ(File(), kGolden);
    }

    test_support::LogCapture log;
    FreshUsers users(FilePath());
    // Reading back logs the user count and the generation found in the file.
    EXPECT_TRUE(log.Contains("Users::Load 1 users to load, generation 2"));
    ASSERT_TRUE(users->GetSelected());
    EXPECT_EQ(users->GetSelected()->GetName(), "P1");
    const Value tokens = users->GetSelected()->Get("tokens");
    // Options come back from the file as strings: the 5 stored as a number reads back as the text
    // "5".
    EXPECT_EQ(tokens.GetType(), Value::STRING);
    EXPECT_EQ(tokens.ToString(), "5");
}

TEST_F(UsersTest, AddSelectAndDeleteRaiseTheGenerationAsDocumented)
{
    FreshUsers users(FilePath());
    Counter listener;
    users->GetListeners().Add(&listener);

    users->Add(core::ptr<User>(new User("A")));
    users->Add(core::ptr<User>(new User("B")));
    // Two Adds at two steps each, 0 to 2 to 4, with one notification per step.
    EXPECT_EQ(users->GetGeneration(), 4u);
    EXPECT_EQ(listener.count, 4);
    EXPECT_EQ(users->GetSelected()->GetName(), "B");

    // A second user of a taken name changes nothing.
    users->Add(core::ptr<User>(new User("A")));
    EXPECT_EQ(users->GetGeneration(), 4u);
    // The refused Add leaves the first A in place, and names keep the order they were added in.
    EXPECT_EQ(users->GetNames(), (std::vector<std::string>{"A", "B"}));

    // Selecting the selected name does nothing; an unknown one keeps the
    // selection but rewrites the file.
    users->Select("B");
    // Selecting the current name neither rewrites the file nor raises the generation.
    EXPECT_EQ(users->GetGeneration(), 4u);
    users->Select("nobody");
    // Selecting an unknown name costs one step, 4 to 5, and the file is written at that
    // generation.
    EXPECT_EQ(users->GetGeneration(), 5u);
    EXPECT_EQ(users->GetSelected()->GetName(), "B");
    EXPECT_EQ(users->GetGenerationOnDisk(), 5u);

    // Deleting the selection moves it to the first user; deleting an
    // unknown name still rewrites the file.
    users->Delete("B");
    // After deleting B the remaining A becomes selected.
    EXPECT_EQ(users->GetSelected()->GetName(), "A");
    users->Delete("nobody");
    // Deleting B and deleting the unknown name take one step each: 5 to 6 to 7.
    EXPECT_EQ(users->GetGeneration(), 7u);
    users->Delete("A");
    EXPECT_FALSE(users->GetSelected());
    // The last Delete takes the generation to 8; with no users left the file holds only the
    // generation and a zero count.
    EXPECT_EQ(File(), Bytes().Int(8).Int(0).Get());
    users->GetListeners().Remove(&listener);
}

// A name that differs from a player's only in letter case (of the names'
// code page, windows-1252) is taken; any other difference is a new name.
// Profiles stored with two such names keep both, each reached by its own.
TEST_F(UsersTest, ANameThatDiffersOnlyInCaseIsTaken)
{
    // Each case adds taken then added to an empty store; refused means the second Add leaves only
    // the first name, which stays selected.
    const struct {
        std::string taken, added;
        bool refused;
    } cases[] = {
        {"Coral", "coral", true},
        {"Coral", "CORAL", true},
        {"\xC9mile", "\xE9MILE", true},  // capital and small e acute
        {"\x8A" "arka \x9F", "\x9A" "ARKA \xFF", true},  // s caron, y diaeresis
        {"Coral", "Coral ", false},
        {"Coral", "Cora", false},
        {"\xD7", "\xF7", false},  // times and divide are no letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        FreshUsers users(FilePath());
        users->Add(core::ptr<User>(new User(c.taken)));
        users->Add(core::ptr<User>(new User(c.added)));
        const std::vector<std::string> names =
            c.refused ? std::vector<std::string>{c.taken} : std::vector<std::string>{c.taken, c.added};
        EXPECT_EQ(users->GetNames(), names);
        EXPECT_EQ(users->GetSelected()->GetName(), c.refused ? c.taken : c.added);
        // Both names are deleted so the shared users.dat holds no players when the next case opens
        // it.
        users->Delete(c.taken);
        users->Delete(c.added);
    }

    // A file may still carry two names equal but for case; loading keeps both and selects the
    // exact name "coral".
    folder_.Put("users.dat", ProfileFile(4, {{"Coral", {"tokens", "7"}}, {"coral", {"tokens", "9"}}}, "coral"));
    FreshUsers users(FilePath());
    EXPECT_EQ(users->GetNames(), (std::vector<std::string>{"Coral", "coral"}));
    EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "9");
    // Select and Find match the exact spelling here, so each reaches its own tokens.
    users->Select("Coral");
    EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "7");
    EXPECT_EQ(users->Find("coral")->Get("tokens").ToString(), "9");
}

TEST_F(UsersTest, SyncLetsTheLargerGenerationWin)
{
    FreshUsers users(FilePath());
    users->Add(core::ptr<User>(new User("A")));
    users->Add(core::ptr<User>(new User("B")));
    users->Commit();  // generation 5 in memory and on disk
    Counter listener;
    users->GetListeners().Add(&listener);

    // With file and memory at the same generation, Sync notifies no one.
    users->Sync();
    EXPECT_EQ(listener.count, 0);

    folder_.Put("users.dat", ProfileFile(7, {{"C", {}}}, "C"));
    // The file's 7 beats memory's 5, so memory is replaced by the file's single user C and
    // listeners are told once.
    users->Sync();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(users->GetGeneration(), 7u);
    EXPECT_EQ(users->GetNames(), std::vector<std::string>{"C"});

    folder_.Put("users.dat", ProfileFile(3, {}, ""));
    // Now memory's 7 beats the file's 3: memory is written back over the file, and the listeners
    // are still notified a second time.
    users->Sync();
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(File(), ProfileFile(7, {{"C", {}}}, "C"));
    users->GetListeners().Remove(&listener);
}

TEST_F(UsersTest, AChangeAtTheLastGenerationStillCountsAsNewer)
{
    // The file starts at the largest 32-bit generation, 4294967295.
    folder_.Put("users.dat", ProfileFile(4294967295u, {{"A", {"tokens", "1"}}}, "A"));
    {
        FreshUsers users(FilePath());
        ASSERT_TRUE(users->GetSelected());
        users->GetSelected()->Set("tokens", Value(2u));
        users->Commit();
        // The commit wraps past the top, and the store then reads generation 1, not 0, both in
        // memory and on disk.
        EXPECT_EQ(users->GetGeneration(), 1u);
        EXPECT_EQ(users->GetGenerationOnDisk(), 1u);
        // Memory and file are both at 1, so Sync keeps the value 2.
        users->Sync();
        EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "2");
        users->GetSelected()->Set("tokens", Value(3u));
        users->Commit();
        EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "3");
    }
    FreshUsers again(FilePath());
    // Reopening reads the second commit's generation 2 and its tokens 3.
    EXPECT_EQ(again->GetGeneration(), 2u);
    EXPECT_EQ(again->GetSelected()->Get("tokens").ToString(), "3");
    // A file ahead across the wrap is newer than memory.
    folder_.Put("users.dat", ProfileFile(0xfffffff0u, {{"B", {}}}, "B"));
    again->Sync();
    EXPECT_EQ(again->GetGeneration(), 2u);
    EXPECT_EQ(again->GetNames(), std::vector<std::string>{"A"});
}

TEST_F(UsersTest, AFileLargerThanFourMegabytesIsSetAsideAndMemoryKept)
{
    FreshUsers users(FilePath());
    users->Add(core::ptr<User>(new User("A")));
    // The planted file is a valid profile followed by 4 MiB of zeros, so it is over the
    // 4194304-byte limit even though its generation 1000 would beat memory.
    folder_.Put("users.dat", ProfileFile(1000, {{"B", {}}}, "B") + std::string(4 * 1024 * 1024, '\0'));
    test_support::LogCapture log;
    users->Sync();
    EXPECT_TRUE(log.ContainsText("is larger than 4194304 bytes"));
    EXPECT_EQ(users->GetNames(), std::vector<std::string>{"A"});
    // Memory is written back at its own generation after the oversized file is moved to
    // users.dat.bad.
    EXPECT_EQ(File(), ProfileFile(users->GetGeneration(), {{"A", {}}}, "A"));
    EXPECT_TRUE(folder_.Read("users.dat.bad"));
}

TEST_F(UsersTest, ALoadKeepsTheSelectedPlayerByNameOrDropsAVanishedOne)
{
    FreshUsers users(FilePath());
    users->Add(core::ptr<User>(new User("A")));
    users->Add(core::ptr<User>(new User("B")));
    // Kept to show that Load builds new User objects rather than reusing this one.
    const core::ptr<User> before = users->GetSelected();

    // The file names nobody as selected: "B" stays selected, as the object
    // that is now in the list.
    folder_.Put("users.dat", ProfileFile(10, {{"A", {}}, {"B", {"tokens", "9"}}}, "nobody"));
    // Load takes the file at generation 10, and since the file's selected name matches no one, the
    // selection is found again by name among the new objects.
    users->Load();
    ASSERT_TRUE(users->GetSelected());
    EXPECT_NE(users->GetSelected(), before);
    EXPECT_EQ(users->GetSelected(), users->Find("B"));
    EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "9");

    // "B" is gone from the file: no selection instead of a stale one.
    folder_.Put("users.dat", ProfileFile(11, {{"A", {}}}, "nobody"));
    users->Load();
    EXPECT_FALSE(users->GetSelected());

    // Equal names in a file: the last one of the selected name wins.
    folder_.Put("users.dat", ProfileFile(12, {{"A", {"n", "1"}}, {"A", {"n", "2"}}}, "A"));
    users->Load();
    EXPECT_EQ(users->GetSelected()->Get("n").ToString(), "2");
}

TEST_F(UsersTest, ADamagedFileIsSetAsideAndNeverOverwritten)
{
    // Each case starts from this good file at generation 50 so the store's memory is known before
    // the damaged load.
    const std::string good = ProfileFile(50, {{"A", {"tokens", "3"}}}, "A");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut generation", "\x09\x00"},
        {"negative user count", Bytes().Int(60).Int(-1).Get()},
        {"more users than bytes", Bytes().Int(60).Int(1000).Text("X").Int(0).Get()},
        {"name past the end", Bytes().Int(60).Int(1).Int(40).Raw("ab").Get()},
        {"negative option count", Bytes().Int(60).Int(1).Text("X").Int(-2).Text("X").Get()},
        {"option value cut", Bytes().Int(60).Int(1).Text("X").Int(1).Text("k").Int(9).Raw("v").Get()},
        {"no selected name", Bytes().Int(60).Int(1).Text("X").Int(0).Get()},
        {"selected name cut", good.substr(0, good.size() - 1)},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        // Each case gets its own folder so no .bad file from an earlier case is present.
        TempFolder folder;
        const std::string path = folder.Path("users.dat");
        folder.Put("users.dat", good);
        FreshUsers users(path);
        ASSERT_EQ(users->GetNames(), std::vector<std::string>{"A"});

        folder.Put("users.dat", damaged.bytes);
        test_support::LogCapture log;
        users->Load();
        // The log line names both the damaged path and the .bad path it was moved to.
        EXPECT_TRUE(log.Contains("Users::Load damaged file " + path + " kept as " + path + ".bad"));
        EXPECT_EQ(users->GetNames(), std::vector<std::string>{"A"});
        EXPECT_EQ(users->GetSelected()->Get("tokens").ToString(), "3");
        // The failed load leaves memory's generation at 50.
        EXPECT_EQ(users->GetGeneration(), 50u);
        EXPECT_EQ(folder.Read("users.dat.bad"), damaged.bytes);

        // The next change writes memory, not the damaged data, and the
        // damaged file stays where it was put.
        users->Commit();
        // The commit counts up from memory's 50 to 51 and writes a whole new users.dat.
        EXPECT_EQ(folder.Read("users.dat"), ProfileFile(51, {{"A", {"tokens", "3"}}}, "A"));
        EXPECT_EQ(folder.Read("users.dat.bad"), damaged.bytes);
    }
}

TEST_F(UsersTest, ADamagedFileAtStartUpLeavesAnEmptyStoreAndKeepsEveryDamagedCopy)
{
    // Claims two users but holds only one, so the start-up load treats it as damaged.
    const std::string damaged = Bytes().Int(4).Int(2).Text("A").Int(0).Get();
    folder_.Put("users.dat", damaged);
    folder_.Put("users.dat.bad", "an older damaged copy");
    FreshUsers users(FilePath());
    EXPECT_TRUE(users->GetNames().empty());
    EXPECT_EQ(folder_.Read("users.dat.bad"), "an older damaged copy");
    // users.dat.bad is already taken, so the new damaged copy goes to users.dat.bad1 and the older
    // copy stays untouched.
    EXPECT_EQ(folder_.Read("users.dat.bad1"), damaged);
    // No users.dat is left once the damaged one is moved aside.
    EXPECT_FALSE(File());

    users->Add(core::ptr<User>(new User("B")));
    // The empty store starts from scratch, so the first Add writes generation 2.
    EXPECT_EQ(File(), ProfileFile(2, {{"B", {}}}, "B"));
}

TEST_F(UsersTest, ASaveFailingMidwayLeavesThePreviousFileAndIsRetried)
{
    FreshUsers users(FilePath());
    users->Add(core::ptr<User>(new User("A")));
    const std::optional<std::string> before = File();

    // From here the store's file write is made to fail partway through, until the call with
    // std::nullopt below.
    io::SimulateWriteFailureAfter(10);
    users->GetSelected()->Set("tokens", Value(7u));
    users->Commit();
    io::SimulateWriteFailureAfter(std::nullopt);
    // The previous file survives whole and the disk generation stays at the Add's 2, while memory
    // has moved on to 3.
    EXPECT_EQ(File(), before);
    EXPECT_EQ(users->GetGenerationOnDisk(), 2u);

    users->Sync();
    // With writes working again, Sync finds the disk behind memory and writes generation 3 with
    // the new tokens.
    EXPECT_EQ(File(), ProfileFile(3, {{"A", {"tokens", "7"}}}, "A"));
}

TEST_F(UsersTest, ProfileCommandsTakeTheNameFromTheEventArgument)
{
    FreshUsers users(FilePath());
    // The commands must be registered before the registry can parse them.
    Users::RegisterCommands();
    core::FunctorRegistry* registry = core::Singleton<core::FunctorRegistry>::Instance();
    core::Context* context = core::Singleton<core::Context>::Instance();
    auto run = [&](const std::string& command, const std::string& argument) {
        // The command reads its name from the context value "$", set here before each call as an
        // event would set it.
        context->Set("$", Value(argument));
        const core::ptr<core::Functor> functor = registry->Parse(command);
        // ASSERT inside the lambda returns only from the lambda, skipping the call; the test goes
        // on with the failure recorded.
        ASSERT_TRUE(functor);
        (*functor)();
    };

    run("add_user", "Ann");
    run("add_user", "Bob");
    // Selecting Ann moves the selection away from Bob, whom the second add selected.
    run("sel_user", "Ann");
    EXPECT_EQ(users->GetSelected()->GetName(), "Ann");
    run("del_user", "Ann");
    EXPECT_EQ(users->GetNames(), std::vector<std::string>{"Bob"});
    const std::uint32_t generation = users->GetGeneration();
    run("add_user", "");
    run("del_user", "");
    // Commands with an empty name neither add nor delete, so the generation does not move.
    EXPECT_EQ(users->GetGeneration(), generation);
}

} // namespace
