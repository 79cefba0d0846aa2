/*
 * Writes and reads recorded runs as text with one JSON object per line: a header, then time steps,
 * input, pauses and state hashes, then an end mark. The writer appends lines as the run goes,
 * gathering time steps into batches, and refuses lines once End has been called. The reader
 * accepts a file only if its header comes first, each kind of event keeps its frame order and the
 * end mark closes it, so a recording cut short is an error and not a shorter run. Both sides share
 * one table of event names. A separate function hashes a resource folder into one text value.
 */
#include "app/ReplayFile.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace App {

namespace {

using Kind = Engine::InputSystem::Event::Kind;

// One table serves both directions: the writer looks up by kind, the reader searches by name.
// Changing a name makes the reader refuse recordings that hold the old one.
const std::map<Kind, std::string>& KindNames() {
    static const std::map<Kind, std::string> names = {{Kind::ButtonDown, "down"},
                                                      {Kind::ButtonUp, "up"},
                                                      {Kind::Motion, "move"},
                                                      {Kind::TouchDown, "touchDown"},
                                                      {Kind::TouchMove, "touchMove"},
                                                      {Kind::TouchUp, "touchUp"},
                                                      {Kind::TouchCancel, "touchCancel"}};
    return names;
}

// Reads one line's members, each failure naming the line.
class LineReader {
public:
    LineReader(const std::string& file, int line, const nlohmann::ordered_json& json)
        : file_(file), line_(line), json_(json) {}

    // Throws with the line number both in the text and as a value of its own. Since it never
    // returns, the checks below need no else branch.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ReplayError(fmt::format("{} line {}: {}", file_, line_, what), line_);
    }
    // The check must come first, because reading a missing key from a const JSON object is
    // undefined behaviour in this library.
    const nlohmann::ordered_json& Member(const char* name) const {
        if (!json_.contains(name)) Fail(fmt::format("'{}' is missing", name));
        return json_[name];
    }
    long long Int(const char* name, long long min, long long max) const {
        const auto& v = Member(name);
        if (!v.is_number_integer()) Fail(fmt::format("'{}' must be a whole number", name));
        // A JSON integer above the signed range would wrap when read as long long:
        // 18446744073709551615 would become -1 and could pass a range that allows negatives. Such
        // values are caught here and reported as out of range.
        const bool huge = v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX;
        const long long n = huge ? 0 : v.get<long long>();
        if (huge || n < min || n > max)
            Fail(fmt::format("'{}' must be from {} to {}", name, min, max));
        return n;
    }
    std::uint64_t Unsigned(const char* name) const {
        const auto& v = Member(name);
        // Accepts the full unsigned 64-bit range, which Int cannot return. The second test admits
        // a non-negative number that the library holds as signed.
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
            Fail(fmt::format("'{}' must be a whole number >= 0", name));
        return v.get<std::uint64_t>();
    }
    double Number(const char* name, double min, double max) const {
        const auto& v = Member(name);
        if (!v.is_number()) Fail(fmt::format("'{}' must be a number", name));
        const double d = v.get<double>();
        // NaN compares false with both limits, so it needs the separate finite test.
        if (!std::isfinite(d) || d < min || d > max)
            Fail(fmt::format("'{}' must be from {} to {}", name, min, max));
        return d;
    }
    bool Bool(const char* name) const {
        const auto& v = Member(name);
        if (!v.is_boolean()) Fail(fmt::format("'{}' must be true or false", name));
        return v.get<bool>();
    }
    std::string String(const char* name) const {
        const auto& v = Member(name);
        if (!v.is_string()) Fail(fmt::format("'{}' must be a string", name));
        return v.get<std::string>();
    }
    // An explicit null counts as absent, so optional members may be left out or written as null.
    bool Has(const char* name) const { return json_.contains(name) && !json_[name].is_null(); }

private:
    // References, not copies: the file name and the parsed line must outlive the reader.
    // ReadReplay makes a fresh one for each line, after both of them.
    const std::string& file_;
    int line_;
    const nlohmann::ordered_json& json_;
};

// About 1.1 million million frames, or some 580 years at 60 frames a second. Frame numbers under
// it stay far from overflowing long long.
constexpr long long MaxFrames = 1LL << 40;

ReplayHeader ReadHeader(const LineReader& r) {
    ReplayHeader h;
    h.format = static_cast<int>(r.Int("format", 0, 1 << 30));
    h.gameVersion = r.String("game");
    h.resources = r.String("resources");
    h.seed = r.Unsigned("seed");
    h.fixedStep = r.Number("fixedStep", 1e-4, 1);
    h.screenWidth = static_cast<int>(r.Int("screenWidth", 16, 16384));
    h.screenHeight = static_cast<int>(r.Int("screenHeight", 16, 16384));
    h.screenDpi = static_cast<float>(r.Number("dpi", 10, 2000));
    const std::string clock = r.String("clock");
    // Other words are refused here, so the choice on the next line can treat anything but "real"
    // as virtual.
    if (clock != "real" && clock != "virtual") r.Fail("'clock' must be real or virtual");
    h.clock = clock == "real" ? ClockMode::Real : ClockMode::Virtual;
    h.frameStep = r.Number("frameStep", 1e-6, 1);
    h.autoplay = r.Bool("autoplay");
    // The optional members stay unset when absent, which keeps "not recorded" apart from level 0
    // or an empty text.
    if (r.Has("levelIndex"))
        h.levelIndex = static_cast<int>(r.Int("levelIndex", INT32_MIN, INT32_MAX));
    if (r.Has("saveData")) h.saveData = r.String("saveData");
    return h;
}

}  // namespace

Replay ReadReplay(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError(fmt::format("{}: cannot be read", file), 0);

    Replay replay;
    bool ended = false;
    // The largest frame seen in input, pause and hash lines, checked against the length given by
    // the end mark.
    long long lastFrame = 0;  // frames must not go back, kind by kind
    long long lastInput = 0, lastPause = 0, lastHash = 0;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty()) continue;
        nlohmann::ordered_json json;
        try {
            json = nlohmann::ordered_json::parse(text);
        } catch (const nlohmann::json::exception&) {
            throw ReplayError(
                fmt::format("{} line {}: not a JSON object (garbled or cut short)", file, line),
                line);
        }
        const LineReader r(file, line, json);
        if (!json.is_object()) r.Fail("not a JSON object");
        if (ended) r.Fail("a line after the end mark");
        const std::string type = r.String("type");
        if (line == 1) {
            if (type != "header") r.Fail("a replay starts with its header line");
            replay.header = ReadHeader(r);
            continue;
        }
        // Each kind has its own last frame, and equal frames are allowed. Input at frame 10 may be
        // followed by a hash at frame 8, but not by input at frame 8.
        auto frameAfter = [&](long long& last) {
            const long long f = r.Int("frame", 1, MaxFrames);
            if (f < last) r.Fail(fmt::format("frame {} comes after frame {}", f, last));
            last = f;
            lastFrame = std::max(lastFrame, f);
            return f;
        };
        if (type == "header") {
            r.Fail("a second header");
        } else if (type == "time") {
            const long long from = r.Int("frame", 1, MaxFrames);
            // Steps carry no frame number of their own: the one at index 0 belongs to frame 1, so
            // the batches must join without a gap or overlap. After 120 steps the next time line
            // must start at frame 121.
            if (from != static_cast<long long>(replay.frameTimes.size()) + 1)
                r.Fail(fmt::format("real time steps resume at frame {}, not {}", from,
                                   replay.frameTimes.size() + 1));
            const auto& us = r.Member("us");
            if (!us.is_array()) r.Fail("'us' must be a list of microseconds");
            for (const auto& v : us) {
                // Values too large for long long turn negative in the conversion and fail the
                // lower limit. A valid 16667 is stored as 0.016667 seconds.
                if (!v.is_number_integer() || v.get<long long>() < 0 ||
                    v.get<long long>() > 10'000'000)
                    r.Fail("'us' must hold whole microseconds from 0 to 10000000");
                replay.frameTimes.push_back(static_cast<double>(v.get<long long>()) / 1e6);
            }
        } else if (type == "input") {
            ReplayInput input;
            input.frame = frameAfter(lastInput);
            const std::string kind = r.String("kind");
            const auto& names = KindNames();
            const auto it = std::find_if(names.begin(), names.end(),
                                         [&](const auto& n) { return n.second == kind; });
            if (it == names.end()) r.Fail(fmt::format("'{}' is not a pointer event", kind));
            input.event.kind = it->first;
            input.event.id = static_cast<int>(r.Int("id", INT32_MIN, INT32_MAX));
            input.event.position = {static_cast<float>(r.Number("x", -1e7, 1e7)),
                                    static_cast<float>(r.Number("y", -1e7, 1e7))};
            replay.inputs.push_back(input);
        } else if (type == "pause") {
            ReplayPause pause;
            pause.frame = frameAfter(lastPause);
            pause.paused = r.Bool("paused");
            replay.pauses.push_back(pause);
        } else if (type == "hash") {
            ReplayHash hash;
            hash.frame = frameAfter(lastHash);
            // The line is not part of the recorded data; it is kept so that a hash can be traced
            // back to its place in the file.
            hash.line = line;
            hash.levelIndex = static_cast<int>(r.Int("levelIndex", INT32_MIN, INT32_MAX));
            const std::string hex = r.String("hash");
            std::size_t used = 0;
            try {
                // The parse stops at the first character that is not a hexadecimal digit and
                // reports how far it got. Sixteen characters with a "z" after the tenth give used
                // = 10 and fail below; text with no digits throws and ends up as 0, with the same
                // message.
                hash.hash = std::stoull(hex, &used, 16);
            } catch (...) {
                used = 0;
            }
            if (hex.size() != 16 || used != 16) r.Fail("'hash' must be 16 hexadecimal digits");
            if (r.Has("state")) {
                try {
                    // A state that cannot be read is reported again through Fail, so its message
                    // gains the file and line.
                    hash.state = SimulationState::FromJson(json["state"]);
                } catch (const std::runtime_error& e) {
                    r.Fail(e.what());
                }
            }
            replay.hashes.push_back(std::move(hash));
        } else if (type == "end") {
            replay.frames = r.Int("frames", 0, MaxFrames);
            // The end may lie after the last event, since quiet frames leave no event lines, but
            // not before it.
            if (replay.frames < lastFrame)
                r.Fail(fmt::format("the run ends at frame {} before its events at frame {}",
                                   replay.frames, lastFrame));
            ended = true;
        } else {
            r.Fail(fmt::format("unknown line type '{}'", type));
        }
    }
    if (line == 0) throw ReplayError(fmt::format("{}: empty, not a replay", file), 0);
    // The position reported is the line after the last one read, where the end mark was expected.
    if (!ended)
        throw ReplayError(fmt::format("{} line {}: the file ends before its end mark (cut short)",
                                      file, line + 1),
                          line + 1);
    // A real-clock run needs a recorded step for each of its frames. This can only be checked
    // here, once the end mark has given the frame count. Extra steps are accepted.
    if (replay.header.clock == ClockMode::Real &&
        static_cast<long long>(replay.frameTimes.size()) < replay.frames)
        throw ReplayError(fmt::format("{} line {}: real time steps for {} of {} frames", file, line,
                                      replay.frameTimes.size(), replay.frames),
                          line);
    return replay;
}

// Computes a 64-bit FNV-1a hash over the names and contents of all regular files below the folder.
// Renaming, adding, removing or editing a file changes the bytes that are hashed. A folder that
// cannot be opened throws a filesystem error.
std::string ResourceFolderHash(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).generic_string());
    // Directory order is unspecified, so the names are sorted to give the same folder the same
    // hash. They are relative and use forward slashes, which keeps the folder's location and the
    // platform's separator out of it.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 14695981039346656037ull;
    auto add = [&h](const char* data, std::size_t n) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and change the upper bits of the hash.
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    };
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        // The extra byte is the name's terminating zero. Without it, a file "ab" holding "c" and a
        // file "a" holding "bc" would start with the same bytes.
        add(name.c_str(), name.size() + 1);
        std::ifstream in(folder / name, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually falls short and sets the stream's fail state, so the bytes
            // actually read are added before the loop tests the stream again.
            add(buffer.data(), static_cast<std::size_t>(in.gcount()));
        }
        add("", 1);  // the file's end, so content cannot slide into the next name
    }
    return HashText(h);
}

// Replaces an existing file and writes the header at once, so it is the first line whatever is
// recorded next.
ReplayWriter::ReplayWriter(const std::filesystem::path& file, const ReplayHeader& h)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write the replay '" + file.string() + "'");
    nlohmann::ordered_json j = {{"type", "header"},
                                {"format", h.format},
                                {"game", h.gameVersion},
                                {"resources", h.resources},
                                {"seed", h.seed},
                                {"fixedStep", h.fixedStep},
                                {"screenWidth", h.screenWidth},
                                {"screenHeight", h.screenHeight},
                                {"dpi", h.screenDpi},
                                {"clock", h.clock == ClockMode::Real ? "real" : "virtual"},
                                {"frameStep", h.frameStep},
                                {"autoplay", h.autoplay}};
    // Left out when unset, which the reader takes as not recorded.
    if (h.levelIndex) j["levelIndex"] = *h.levelIndex;
    if (h.saveData) j["saveData"] = *h.saveData;
    Line(j.dump());
}

// Writes no end mark. If End was not called, the reader refuses the file as cut short, and time
// steps still waiting in the batch are not written.
ReplayWriter::~ReplayWriter() = default;

void ReplayWriter::FrameTime(long long frame, long long microseconds) {
    // Only the first frame of a batch is stored, so calls must come for consecutive frames
    // starting at 1; the reader derives the other numbers by counting.
    if (times_.empty()) timesFrom_ = frame;
    times_.push_back(microseconds);
    if (static_cast<int>(times_.size()) == TimesPerLine) FlushTimes();
}

void ReplayWriter::FlushTimes() {
    if (times_.empty()) return;
    nlohmann::ordered_json j = {{"type", "time"}, {"frame", timesFrom_}, {"us", times_}};
    // The JSON object already holds its own copy of the steps, so the batch can be emptied before
    // the line is written.
    times_.clear();
    Line(j.dump());
}

void ReplayWriter::Input(const ReplayInput& input) {
    nlohmann::ordered_json j = {{"type", "input"},
                                {"frame", input.frame},
                                {"kind", KindNames().at(input.event.kind)},
                                {"id", input.event.id},
                                {"x", input.event.position.x},
                                {"y", input.event.position.y}};
    Line(j.dump());
}

void ReplayWriter::Pause(const ReplayPause& pause) {
    Line(nlohmann::ordered_json{{"type", "pause"}, {"frame", pause.frame}, {"paused", pause.paused}}
             .dump());
}

void ReplayWriter::Hash(const ReplayHash& hash) {
    nlohmann::ordered_json j = {{"type", "hash"},
                                {"frame", hash.frame},
                                {"levelIndex", hash.levelIndex},
                                {"hash", HashText(hash.hash)}};
    if (hash.state) j["state"] = hash.state->ToJson();
    Line(j.dump());
}

void ReplayWriter::End(long long frames) {
    // A second call does nothing, so the end mark is written once.
    if (ended_) return;
    // The last, partly filled batch has to go out before the end mark, since the reader accepts no
    // line after it.
    FlushTimes();
    Line(nlohmann::ordered_json{{"type", "end"}, {"frames", frames}}.dump());
    // Set only after the end line is out, because Line throws once this is true.
    ended_ = true;
    // Output is buffered, so a full disk may show only when the stream is flushed. The check after
    // it turns that into an error.
    out_.flush();
    if (!out_) throw std::runtime_error("cannot write the replay '" + file_.string() + "'");
}

void ReplayWriter::Line(const std::string& text) {
    if (ended_) throw std::logic_error("the replay has ended");
    out_ << text << '\n';
    if (!out_) throw std::runtime_error("cannot write the replay '" + file_.string() + "'");
}

}  // namespace App
