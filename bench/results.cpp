/*
 * benchRun's results file (results.h): its one writer and its one reader.
 */
#include "results.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// Indexed by Kind, so the order must be that of the enum. The names are also what kindNamed looks
// for when a file is read back.
const char* const kindNames[kindCount] = {"program", "floor", "limit"};

// Only these settings are written, in this order; an entry of Settings under another name is left
// out of the file.
static const char* const settingNames[] = {"rounds", "duration", "warmup", "screen",
                                           "program-preload"};
// The order must match the arguments of writeRunLine. The reader goes by these names, so renaming
// one here means renaming it in readRunLine too.
static const char* const columns =
    "program,size,kind,round,ok,fps,cpu_ms,main_ms,user_ms,system_ms,first_frame_ms,"
    "peak_rss_mb,arrays_mb,frames,error";

void writeResultsHeader(FILE* file, const Settings& settings)
{
    fprintf(file, "#");
    for (const char* name : settingNames) {
        auto setting = settings.find(name);
        // A setting that was not given still appears, as its name with nothing after the equals
        // sign.
        fprintf(file, " %s=%s", name, setting == settings.end() ? "" : setting->second.c_str());
    }
    fprintf(file, "\n%s\n", columns);
    fflush(file);
}

void writeRunLine(FILE* file, const RunLine& line)
{
    const Figures& f = line.figures;
    std::string error = f.error; /* one field: no commas, quotes or line breaks */
    // A double quote becomes a single one, the rest become spaces: no "GL",stop is written as no
    // 'GL' stop.
    for (char& c : error)
        if (c == '"' || c == ',' || c == '\n' || c == '\r')
            c = c == '"' ? '\'' : ' ';
    fprintf(file, "%s,%s,%s,%d,%d,%.4f,%.5f,%.5f,%.5f,%.5f,%.3f,%.3f,%.4f,%ld,%s\n",
            line.program.c_str(), line.size.c_str(), kindNames[line.kind], line.round, f.ok ? 1 : 0,
            f.fps, f.cpuMs, f.mainMs, f.userMs, f.systemMs, f.firstFrameMs, f.peakRssMb, f.arraysMb,
            f.frames, error.c_str());
    // Flushed after each run, so that the lines of finished runs are not lost in the buffer if the
    // program dies later.
    fflush(file);
}

std::vector<std::string> csvFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::istringstream stream(text);
    for (std::string field; std::getline(stream, field, ',');)
        fields.push_back(field);
    // getline yields no field after a final comma, so "a,b," would give two fields instead of
    // three. A run without an error ends just so, its last column being empty.
    if (!text.empty() && text.back() == ',')
        fields.push_back("");
    return fields;
}

static bool kindNamed(const std::string& name, Kind& kind)
{
    // An unknown name leaves kind as it was.
    for (int k = 0; k < kindCount; k++)
        if (name == kindNames[k]) {
            kind = (Kind)k;
            return true;
        }
    return false;
}

/* The columns are found by their names in the header, not by their places. */
static bool readRunLine(const std::map<std::string, size_t>& columnOf,
                        const std::vector<std::string>& fields, RunLine& line)
{
    // A column missing from the header, or a line too short to reach it, reads as empty text,
    // which number turns into 0.
    auto field = [&](const char* name) -> std::string {
        auto column = columnOf.find(name);
        return column != columnOf.end() && column->second < fields.size() ? fields[column->second]
                                                                          : "";
    };
    auto number = [&](const char* name) { return atof(field(name).c_str()); };
    line.program = field("program");
    line.size = field("size");
    line.round = atoi(field("round").c_str());
    Figures& f = line.figures;
    f.ok = field("ok") == "1";
    f.error = field("error");
    f.fps = number("fps");
    f.cpuMs = number("cpu_ms");
    f.mainMs = number("main_ms");
    f.userMs = number("user_ms");
    f.systemMs = number("system_ms");
    f.firstFrameMs = number("first_frame_ms");
    f.peakRssMb = number("peak_rss_mb");
    f.arraysMb = number("arrays_mb");
    f.frames = atol(field("frames").c_str());
    // Program, size and a known kind are what makes a line a run; the other figures may be
    // missing.
    return !line.program.empty() && !line.size.empty() && kindNamed(field("kind"), line.kind);
}

// Settings and lines are filled while reading, so after a failure they still hold what came before
// the bad line.
bool readResults(const std::string& path, Settings& settings, std::vector<RunLine>& lines,
                 std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::map<std::string, size_t> columnOf;
    std::string text;
    // Empty lines are counted too, so that the number in an error is the line's place in the file.
    for (int number = 1; std::getline(file, text); number++) {
        if (text.empty())
            continue;
        if (text[0] == '#') {
            std::istringstream words(text.substr(1));
            for (std::string word; words >> word;) {
                // Split at the first equals sign: "rounds=3" gives "rounds" and "3",
                // "program-preload=" gives an empty value. Words without one are passed over.
                size_t equals = word.find('=');
                if (equals != std::string::npos)
                    settings[word.substr(0, equals)] = word.substr(equals + 1);
            }
        } else if (columnOf.empty()) {
            // The first line that is neither empty nor a setting line is taken as the header,
            // whatever it says.
            std::vector<std::string> names = csvFields(text);
            for (size_t i = 0; i < names.size(); i++)
                columnOf[names[i]] = i;
        } else {
            RunLine line;
            if (!readRunLine(columnOf, csvFields(text), line)) {
                error = path + ":" + std::to_string(number) + ": not a run: " + text;
                return false;
            }
            lines.push_back(line);
        }
    }
    // A file with a header and no runs is accepted; one that is empty or has only settings is not.
    if (columnOf.empty()) {
        error = path + ": no header";
        return false;
    }
    return true;
}
