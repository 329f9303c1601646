// Helpers that every test and fuzz target shares, written once: files read
// and written whole, what a folder holds, fresh temporary folders, standard
// error without the floating-point note, and a run of a built program with
// redirected standard input. Nothing here depends on GoogleTest, so the
// fuzz targets use it too.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

namespace ssi::testing {

// The whole file as bytes; empty when the file is missing or unreadable.
inline std::string file_text(const std::filesystem::path &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the whole file. A test whose inputs cannot be written proves
// nothing, so a failure ends the process.
inline void write_file(const std::filesystem::path &name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::perror(name.c_str());
    std::abort();
  }
}

// The names of the entries of a folder (files and folders).
inline std::set<std::string> files_in(const std::filesystem::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The files under the folder, at any depth, whose last line has no line
// feed: what a run leaves when it stops in the middle of a record.
inline std::vector<std::string> files_cut_in_a_line(const std::filesystem::path &folder) {
  std::vector<std::string> cut;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string text = file_text(entry.path());
    if (!text.empty() && text.back() != '\n') {
      cut.push_back(entry.path().lexically_relative(folder).string());
    }
  }
  return cut;
}

// Everything under a folder, at any depth, without following links: each
// file with its bytes, each folder and link marked as such.
inline std::map<std::string, std::string> folder_contents(const std::filesystem::path &folder) {
  std::map<std::string, std::string> contents;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_symlink()) {
      contents[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = file_text(entry.path());
    }
  }
  return contents;
}

// Standard error without the note on raised floating-point flags, which any
// reading of decimal numbers may cause.
inline std::string without_flag_note(const std::string &err) {
  std::string kept;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Note : exceptions flottantes", 0) != 0) {
      kept += line + '\n';
    }
  }
  return kept;
}

// A new folder made from a mkdtemp pattern ("/tmp/name-XXXXXX"); the
// process ends when none can be made.
inline std::string make_temporary_folder(std::string pattern) {
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return pattern;
}

struct RunOutcome {
  int status = -1; // -1: the process did not end by itself
  std::string out;
  std::string err;
};

// Runs a built program in the working directory with standard input read
// from a file, and returns its exit status and both output channels.
inline RunOutcome run_executable(const std::string &program, const std::string &input_file) {
  const std::string command = program + " < " + input_file + " > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  RunOutcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = file_text("stdout.txt");
  outcome.err = file_text("stderr.txt");
  return outcome;
}

} // namespace ssi::testing
