// The player profiles: an ordered list of users, the selected one, and the
// file "users.dat" that holds them all. A generation number, kept in memory
// and as the file's first word, tells which side is newer: the larger one
// wins each synchronisation, and listeners hear of every save or load.
//
//   Users* users = core::Singleton<Users>::Instance();
//   if (core::ptr<User> player = users->GetSelected()) {
//       player->Set("tokens", Value(5u));
//       users->Commit();
//   }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "oru/core/functor.h"
#include "oru/core/observer_list.h"
#include "oru/core/ptr.h"
#include "settings/user.h"

class Users {
public:
    // Empty, generation 0, nothing selected; then Sync.
    Users();
    // Sync once more, then releases every user.
    ~Users();
    Users(const Users&) = delete;
    Users& operator=(const Users&) = delete;

    // Stores the file name shared by every store, creates the process-wide
    // store when there is none, then loads the file into it. While the name
    // is empty no file is read or written.
    static void SetFileName(const std::string& path);
    static const std::string& GetFileName();

    core::ptr<User> GetSelected() const { return selected_; }
    // The names in list order.
    std::vector<std::string> GetNames() const;
    // The first user of that name, or an empty handle.
    core::ptr<User> Find(const std::string& name) const;

    // Appends a user whose name is not taken yet and selects it; a name that
    // differs from a user's only in letter case is taken.
    void Add(const core::ptr<User>& user);
    void Select(const std::string& name);
    // Removes the first user of that name; a deleted selection moves to the
    // first remaining user.
    void Delete(const std::string& name);
    // Stores a change made to a user's options.
    void Commit();

    // Makes memory and file agree: the newer generation wins (counting on
    // past 4294967295 to 1; 0 is older than any other).
    void Sync();
    // Replaces the list by the file's, only when the whole file reads
    // cleanly. A damaged file is logged and set aside under the file name
    // plus ".bad", and memory keeps what it had.
    void Load();
    // Replaces the file, atomically, by the list.
    void Save();
    // The file's first word; 0 without a file name or a readable file.
    std::uint32_t GetGenerationOnDisk() const;

    std::uint32_t GetGeneration() const { return generation_; }
    // Other parts add and remove their observers here directly.
    core::ObserverList& GetListeners() { return listeners_; }

    // The commands "add_user", "del_user" and "sel_user".
    static void RegisterCommands();

private:
    enum class ReadResult { kNoFile, kDamaged, kLoaded };

    ReadResult Read();
    void Bump();

    core::ObserverList listeners_;
    std::uint32_t generation_ = 0;
    std::vector<core::ptr<User>> users_;
    core::ptr<User> selected_;
};

namespace game {

// The profile commands: each reads the context value "$" as a name and,
// when it is not empty, adds a user of that name, deletes or selects it.
class AddUserFunctor : public core::Functor {
public:
    void operator()() override;
};

class DeleteUserFunctor : public core::Functor {
public:
    void operator()() override;
};

class SelectUserFunctor : public core::Functor {
public:
    void operator()() override;
};

} // namespace game
