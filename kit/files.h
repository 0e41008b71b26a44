// Files for tests and tools: a temporary folder that removes itself, and
// whole files read and written at once.
#ifndef TESTS_KIT_FILES_H
#define TESTS_KIT_FILES_H

#include <string>
#include <vector>

namespace kit {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when
// the object goes. Throws std::runtime_error when it cannot be made.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "plomat");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of name inside it.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The bytes of a file; "" when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file's contents with bytes; false when it cannot.
bool writeFile(const std::string& path, const std::string& bytes);
// The lines of a text, without their "\n".
std::vector<std::string> lines(const std::string& text);
// text with every from in it replaced by to.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
// How many times part occurs in text, overlapping ones too.
int count(const std::string& text, const std::string& part);

}  // namespace kit

#endif
