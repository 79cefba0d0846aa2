/*
 * Turns the collected level records into JSON and puts it on disk in one step. Write calls ToJson,
 * fills a temporary file beside the target and renames it only after the stream has closed without
 * error, so a failed write leaves an earlier report as it was.
 */
#include "app/RunReport.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace App {

namespace {

// Game times are sums of float frame steps: six decimals keep them readable and exact
// enough to compare between runs.
double Rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

nlohmann::ordered_json RunReport::ToJson() const {
    // An explicit array keeps a run without levels at [] instead of null.
    nlohmann::ordered_json levelsJson = nlohmann::ordered_json::array();
    for (const LevelRecord& l : levels) {
        // playSeconds is left out because it is real time, and only wallSeconds may vary between
        // equal runs.
        levelsJson.push_back({{"levelIndex", l.levelIndex},
                              {"template", l.templatePath},
                              {"cleared", l.cleared ? nlohmann::ordered_json(*l.cleared)
                                                    : nlohmann::ordered_json(nullptr)},
                              {"turns", l.turns},
                              {"gameSeconds", Rounded(l.gameSeconds)},
                              {"frames", l.frames}});
    }
    nlohmann::ordered_json report{{"levels", std::move(levelsJson)},
                                  {"wallSeconds", Rounded(wallSeconds)}};
    if (!progressNotSaved.empty()) report["progressNotSaved"] = progressNotSaved;
    return report;
}

void RunReport::Write(const std::filesystem::path& file) const {
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write the report to '" + temporary.string() + "'");
        out << ToJson().dump(2) << '\n';
        // Buffered text may fail only when it is flushed, so the stream is closed before its state
        // is tested.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write the report to '" + temporary.string() + "'");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error("cannot write the report to '" + file.string() + "'");
    }
}

}  // namespace App
