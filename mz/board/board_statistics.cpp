// The statistics row: one ";"-separated line per finished level in
// "playing_stat.csv" in the per-user folder, for analysing play afterwards.
#include "mz/board/board.h"

#include <string_view>

#include "oru/core/clock.h"
#include "oru/core/singleton.h"
#include "oru/core/text.h"
#include "oru/io/atomic_file.h"
#include "oru/platform/platform.h"
#include "settings/level.h"
#include "settings/users.h"

namespace mz {

std::string StatisticsField(const std::string& text)
{
    std::string field = text;
    // A leading formula character would be run by a spreadsheet; some also skip a leading
    // tab or carriage return before they look.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos)
        field.insert(field.begin(), '\'');
    if (field.find_first_of(";\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

constexpr int kStatisticsFields = 7;

// A row with every field, each ended by its ";" (quoted ones may hold ";"):
// all a row needs, whatever edit took its line end.
bool IsWholeStatisticsRow(const std::string& line)
{
    int ended = 0;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            ++ended;
    }
    return !quoted && ended >= kStatisticsFields;
}

} // namespace

std::string StatisticsPath()
{
    std::string folder = core::Singleton<platform::Platform>::Instance()->GetDataFolder(0, "Brinemark");
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "playing_stat.csv";
}

void Board::WriteStatistics()
{
    // One row per level end, however often the owner asks.
    if (statisticsWritten)
        return;
    const core::ptr<User> player = core::Singleton<Users>::Instance()->GetSelected();
    const uint32_t now = core::Singleton<core::Clock>::Instance()->GetTime();
    const uint32_t run = now - startTime;
    const uint32_t playTime = run > pausedTotal ? run - pausedTotal : 0;
    const std::string fields[kStatisticsFields] = {
        StatisticsField(player ? player->GetName() : std::string()),
        core::IntToString(level ? level->GetId() : 0),
        std::to_string(level ? level->GetUid() : 0u),
        std::to_string(level ? level->GetRevision() : 0u),
        core::IntToString(int32_t(FinalScore())),
        core::IntToString(int32_t(playTime)),
        core::ToString(won),
    };
    std::string text;
    for (const std::string& field : fields)
        text += field + ";";
    text += "\r\n";
    // The row goes in one checked write, the header first on an empty file;
    // a row that could not be written is cut back off, logged, and tried again at the next ask.
    if (io::AppendToFile(StatisticsPath(), text, "username;level_id;level_uid;level_revision;score;play_time;win\r\n",
                         &IsWholeStatisticsRow))
        statisticsWritten = true;
}

} // namespace mz
