// The script function of the high-score tables.
#include "oru/script/ruby/global_functions.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <ruby.h>

#include "oru/script/ruby/ruby_glue.h"
#include "settings/score_table.h"

namespace script {

namespace {

constexpr int kScoreRows = 10;

// "%m/%d/%Y %H:%M" in local time; empty when the time cannot be converted.
std::string ScoreDate(std::int32_t seconds)
{
    const std::time_t time = seconds;
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr)
        return std::string();
    char buffer[49];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M", &local);
    return std::string(buffer, length);
}

// The ten rows of name, score and date as a new Array of Arrays, from the
// cells row by row; nil when the interpreter cannot make them. Never
// raises: nothing but values lives while the Arrays are made.
VALUE ScoreRows(const std::vector<std::string>& cells)
{
    VALUE rows = Qnil;
    ruby::Protect(
        [&] {
            rows = rb_ary_new_capa(kScoreRows);
            for (int row = 0; row < kScoreRows; ++row) {
                const VALUE made = rb_ary_new_capa(3);
                for (int column = 0; column < 3; ++column) {
                    const std::string& text = cells[row * 3 + column];
                    rb_ary_push(made, rb_str_new(text.data(), static_cast<long>(text.size())));
                }
                rb_ary_push(rows, made);
            }
            return rows;
        },
        &rows);
    return rows;
}

// scores_get(table, folder): ten rows of name, score and date, the table's
// first, then blank ones. Both names must be plain file names; any other
// answers ten blank rows.
VALUE ScriptScoresGet(VALUE, VALUE table, VALUE folder)
{
    const std::string_view tableName = ruby::TextArgument(table);
    const std::string_view folderName = ruby::TextArgument(folder);
    return ruby::Guarded([&] {
        ScoreTable scores;
        const std::string path = ScoreTable::GetPath(std::string(tableName), std::string(folderName));
        if (!path.empty())
            scores.Load(path);
        std::vector<std::string> cells(kScoreRows * 3);
        for (int row = 0; row < kScoreRows; ++row) {
            const core::ptr<ScoreEntry> entry = scores.GetEntry(static_cast<std::uint32_t>(row));
            cells[row * 3] = entry->GetName();
            if (entry->GetScore() != 0) {
                cells[row * 3 + 1] = std::to_string(entry->GetScore());
                cells[row * 3 + 2] = ScoreDate(entry->GetTime());
            }
        }
        return ScoreRows(cells);
    });
}

} // namespace

void DefineScoreFunctions()
{
    ruby::DefineGlobalFunction("scores_get", &ScriptScoresGet);
}

} // namespace script
