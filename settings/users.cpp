#include "settings/users.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

#include "oru/core/context.h"
#include "oru/core/functor_registry.h"
#include "oru/core/log.h"
#include "oru/core/singleton.h"
#include "oru/io/atomic_file.h"
#include "oru/io/file.h"
#include "oru/io/memory_stream.h"
#include "oru/io/stream_io.h"

namespace {

std::string g_fileName;

core::Log* Logger()
{
    return core::Singleton<core::Log>::Instance();
}

// What one reading of the file found.
struct FileContents {
    bool headerRead = false;
    std::uint32_t generation = 0;
    std::int32_t count = 0;
    std::vector<core::ptr<User>> users;
    bool hasSelectedName = false;
    std::string selectedName;
};

// Reads the whole file image; false when any count, length or record in it
// is impossible or cut short. A record costs at least eight bytes (its name
// length and its option count), which bounds the user count by the size.
bool ParseContents(const std::string& bytes, FileContents* out)
{
    const core::ptr<io::IStream> stream(
        new io::MemoryStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    bool ok = true;
    out->generation = static_cast<std::uint32_t>(io::ReadInt(stream, &ok));
    out->count = io::ReadInt(stream, &ok);
    if (!ok)
        return false;
    out->headerRead = true;
    const std::uint64_t remaining = bytes.size() - 8;
    if (out->count < 0 || static_cast<std::uint64_t>(out->count) > remaining / 8)
        return false;
    for (std::int32_t i = 0; i < out->count; ++i) {
        core::ptr<User> user(new User());
        if (!user->Read(stream))
            return false;
        out->users.push_back(user);
    }
    if (out->count > 0) {
        out->selectedName = io::ReadString(stream, &ok);
        if (!ok)
            return false;
        out->hasSelectedName = true;
    }
    return true;
}

// Names are windows-1252 text, as typed: a name is taken by one that differs
// from it only in the letter case of that code page.
unsigned char FoldCase(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

bool SameNameButCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A profile file has no business being larger than this; its records take
// many times their size in memory.
constexpr std::uint32_t kMaxFileBytes = 4 * 1024 * 1024;

// The file's bytes; nothing when it is missing, unreadable or too large
// (then *tooLarge is set).
std::optional<std::string> ReadFileBytes(const std::string& path, bool* tooLarge)
{
    *tooLarge = false;
    const core::ptr<io::IStream> file(new io::File(path, io::File::kRead));
    if (!file->IsOpen())
        return std::nullopt;
    if (file->Size() > kMaxFileBytes) {
        *tooLarge = true;
        return std::nullopt;
    }
    return io::ReadAll(file, kMaxFileBytes);
}

// Moves a damaged file out of the way under a name no other file has, so
// that it is never overwritten and can still be recovered by hand.
void SetAside(const std::string& path, const char* operation)
{
    std::string target = path + ".bad";
    for (int i = 1; ::access(target.c_str(), F_OK) == 0 && i < 1000; ++i)
        target = path + ".bad" + std::to_string(i);
    if (std::rename(path.c_str(), target.c_str()) == 0)
        Logger()->Printf("%s damaged file %s kept as %s", operation, path.c_str(), target.c_str());
    else
        Logger()->Printf("%s damaged file %s", operation, path.c_str());
}

} // namespace

Users::Users()
{
    Sync();
}

Users::~Users()
{
    Sync();
    selected_.reset();
    users_.clear();
}

void Users::SetFileName(const std::string& path)
{
    g_fileName = path;
    core::Singleton<Users>::Instance()->Load();
}

const std::string& Users::GetFileName()
{
    return g_fileName;
}

std::vector<std::string> Users::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(users_.size());
    for (const core::ptr<User>& user : users_)
        names.push_back(user->GetName());
    Logger()->Printf("Users::GetNames %i names", static_cast<int>(names.size()));
    return names;
}

core::ptr<User> Users::Find(const std::string& name) const
{
    for (const core::ptr<User>& user : users_) {
        if (user->GetName() == name)
            return user;
    }
    return core::ptr<User>();
}

void Users::Add(const core::ptr<User>& user)
{
    if (!user)
        return;
    // Profiles stored before this rule may hold two such names; both stay.
    for (const core::ptr<User>& known : users_) {
        if (SameNameButCase(known->GetName(), user->GetName()))
            return;
    }
    users_.push_back(user);
    Select(user->GetName());
    Bump();
}

void Users::Select(const std::string& name)
{
    if (selected_ && selected_->GetName() == name)
        return;
    for (const core::ptr<User>& user : users_) {
        if (user->GetName() == name)
            selected_ = user;
    }
    Bump();
}

void Users::Delete(const std::string& name)
{
    for (auto it = users_.begin(); it != users_.end(); ++it) {
        if ((*it)->GetName() != name)
            continue;
        users_.erase(it);
        if (selected_ && selected_->GetName() == name)
            selected_ = users_.empty() ? core::ptr<User>() : users_.front();
        break;
    }
    Bump();
}

void Users::Commit()
{
    Bump();
}

void Users::Bump()
{
    // 0 stands for a store that never read or wrote a file.
    if (++generation_ == 0)
        ++generation_;
    Sync();
}

namespace {

// Generations count on from 4294967295 to 1: of two, the one ahead by less
// than half the range is the newer, so a wrap still counts as a change.
// 0 (a store that never read or wrote, or no file) is older than any other.
bool IsNewer(std::uint32_t generation, std::uint32_t than)
{
    if (generation == than || generation == 0)
        return false;
    return than == 0 || generation - than < 0x80000000u;
}

} // namespace

void Users::Sync()
{
    const std::uint32_t onDisk = GetGenerationOnDisk();
    if (onDisk == generation_)
        return;
    if (IsNewer(generation_, onDisk)) {
        Save();
    } else if (Read() == ReadResult::kDamaged && generation_ > 0) {
        // The damaged file is gone; memory is the newest good copy.
        Save();
    }
    listeners_.Notify();
}

void Users::Load()
{
    Read();
}

Users::ReadResult Users::Read()
{
    if (g_fileName.empty())
        return ReadResult::kNoFile;
    bool tooLarge = false;
    const std::optional<std::string> bytes = ReadFileBytes(g_fileName, &tooLarge);
    if (tooLarge) {
        Logger()->Printf("Users::Load %s is larger than %u bytes", g_fileName.c_str(), kMaxFileBytes);
        SetAside(g_fileName, "Users::Load");
        return ReadResult::kDamaged;
    }
    if (!bytes)
        return ReadResult::kNoFile;

    FileContents contents;
    const bool whole = ParseContents(*bytes, &contents);
    if (contents.headerRead) {
        Logger()->Printf("Users::Load %i users to load, generation %i", contents.count,
                         static_cast<int>(contents.generation));
    }
    if (!whole) {
        SetAside(g_fileName, "Users::Load");
        return ReadResult::kDamaged;
    }

    const std::string previous = selected_ ? selected_->GetName() : std::string();
    const bool hadSelection = static_cast<bool>(selected_);
    generation_ = contents.generation;
    users_ = std::move(contents.users);

    // The file's selection wins (the last of equal names); otherwise the
    // player selected before stays selected when the list still holds a
    // player of that name. A selection that is no longer in the list is
    // dropped, so nothing is stored into a profile that will never be saved.
    core::ptr<User> chosen;
    if (contents.hasSelectedName) {
        for (const core::ptr<User>& user : users_) {
            if (user->GetName() == contents.selectedName)
                chosen = user;
        }
    }
    if (!chosen && hadSelection)
        chosen = Find(previous);
    selected_ = chosen;
    return ReadResult::kLoaded;
}

void Users::Save()
{
    if (g_fileName.empty())
        return;

    // A damaged file on disk is kept aside instead of being overwritten.
    bool tooLarge = false;
    if (const std::optional<std::string> existing = ReadFileBytes(g_fileName, &tooLarge)) {
        FileContents ignored;
        if (!ParseContents(*existing, &ignored))
            SetAside(g_fileName, "Users::Save");
    }
    if (tooLarge)
        SetAside(g_fileName, "Users::Save");

    const core::ptr<io::IStream> out(new io::MemoryStream());
    io::WriteInt(out, static_cast<std::int32_t>(generation_));
    io::WriteInt(out, static_cast<std::int32_t>(users_.size()));
    Logger()->Printf("Users::Save %i users to save", static_cast<int>(users_.size()));
    for (const core::ptr<User>& user : users_)
        user->Write(out);
    if (selected_)
        io::WriteString(out, selected_->GetName());
    else if (!users_.empty())
        io::WriteString(out, users_.front()->GetName());

    if (const std::optional<std::string> bytes = io::ReadAll(out))
        io::WriteFileAtomically(g_fileName, *bytes);
}

std::uint32_t Users::GetGenerationOnDisk() const
{
    if (g_fileName.empty())
        return 0;
    const core::ptr<io::IStream> file(new io::File(g_fileName, io::File::kRead));
    if (!file->IsOpen())
        return 0;
    const auto generation = static_cast<std::uint32_t>(io::ReadInt(file));
    Logger()->Printf("Users::GetGenerationOnDisk generation %i %s", static_cast<int>(generation),
                     g_fileName.c_str());
    return generation;
}

namespace {

template <class T>
std::unique_ptr<core::Functor> MakeCommand(const std::string& /*argument*/)
{
    return std::make_unique<T>();
}

std::string CommandArgument()
{
    return core::Singleton<core::Context>::Instance()->Get("$").ToString();
}

} // namespace

void Users::RegisterCommands()
{
    core::FunctorRegistry* registry = core::Singleton<core::FunctorRegistry>::Instance();
    registry->RegisterFactory("add_user", &MakeCommand<game::AddUserFunctor>);
    registry->RegisterFactory("del_user", &MakeCommand<game::DeleteUserFunctor>);
    registry->RegisterFactory("sel_user", &MakeCommand<game::SelectUserFunctor>);
}

namespace game {

void AddUserFunctor::operator()()
{
    const std::string name = CommandArgument();
    if (!name.empty())
        core::Singleton<Users>::Instance()->Add(core::ptr<User>(new User(name)));
}

void DeleteUserFunctor::operator()()
{
    const std::string name = CommandArgument();
    if (!name.empty())
        core::Singleton<Users>::Instance()->Delete(name);
}

void SelectUserFunctor::operator()()
{
    const std::string name = CommandArgument();
    if (!name.empty())
        core::Singleton<Users>::Instance()->Select(name);
}

} // namespace game
