// Writes the pictures of the tests' tables (pictureFiles.h) into a folder,
// one file each: the corpus that makeraw's fuzz target starts from and is
// run over in the tests.
//
//     makeRawCorpus FOLDER

#include "pictureFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fputs("usage: makeRawCorpus FOLDER\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int written = 0;
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream file(std::filesystem::path(argv[1]) / name, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            fprintf(stderr, "makeRawCorpus: %s: cannot be written\n", name.c_str());
            exit(1);
        }
        written++;
    };
    for (const pictures::OrdinaryFile& file : pictures::ordinaryFiles()) {
        write(file.name, file.bytes);
    }
    for (const auto& table : {pictures::damagedFiles(), pictures::bombFiles()}) {
        for (const pictures::HostileFile& file : table) {
            write(file.name, file.bytes);
        }
    }
    printf("%d files in %s\n", written, argv[1]);
    return 0;
}
