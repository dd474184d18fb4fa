// The battlefield as voKsim loads it at start, from fuzzed files: the index
// and the resource files it names are written into a scratch tree whose
// bin/ is the working directory, as the server's is, so "../resources/"
// holds them. Then, through resource_database::load, the landscape
// "standart" is loaded as the server loads it (its maps resolved and the
// landscape checked), and after it every resource the index names, in the
// index's order (block-format designs are completed by their check, given
// no settings, as the server and load_all give none).
//
// Framing: the input is cut before every line that begins with "@@@ "; the
// rest of such a line names the file that the bytes after it (up to the
// next such line) make. The bytes before the first such line are the index
// "content". A name holds only letters, digits, '.', '_' and '-' and does
// not begin with '.'; a part with another name is left out.

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "resource/resources.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view file_mark = "@@@ ";
// Index entries loaded after the landscape; a longer index is not read on.
constexpr int most_entries = 64;

bool usable_name(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes each part of the input as its file of the directory.
void write_parts(std::string_view input, const fs::path& directory) {
  std::string_view name = "content";
  size_t part = 0;
  for (size_t line = 0; line < input.size();) {
    size_t end = input.find('\n', line);
    size_t next = end == std::string_view::npos ? input.size() : end + 1;
    if (input.substr(line, file_mark.size()) == file_mark) {
      if (usable_name(name)) write_file(directory / name, input.substr(part, line - part));
      name = input.substr(line + file_mark.size(), next - line - file_mark.size());
      if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
      part = next;
    }
    line = next;
  }
  if (usable_name(name)) write_file(directory / name, input.substr(part));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  enter_scratch_directory();  // the tree of the last input is replaced
  std::error_code ignored;
  fs::remove_all("resources", ignored);
  fs::remove_all("bin", ignored);
  fs::create_directory("resources");
  fs::create_directory("bin");
  write_parts(std::string_view(reinterpret_cast<const char*>(data), size), "resources");
  if (chdir("bin") != 0) abort();

  resource_database database;
  resource* loaded = nullptr;
  database.load("landscape standart", &loaded, nullptr);
  std::ifstream index(resource_index_file);
  int entries = 0;
  for (std::string line; entries < most_entries && std::getline(index, line); ++entries) {
    std::istringstream words(line);
    std::string kind, name;
    if (words >> kind >> name) database.load(string2((kind + " " + name).c_str()), &loaded, nullptr);
  }
  return 0;
}
