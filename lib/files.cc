#include "lib/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int file_exists(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 ? 1 : 0;
}

int is_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode) ? 1 : 0;
}

const char* base_name(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

char* base_name(char* path) { return const_cast<char*>(base_name(static_cast<const char*>(path))); }

namespace {

int nothing_resolved(char* buffer, std::size_t size) {
  if (size > 0) buffer[0] = '\0';
  return 0;
}

}  // namespace

int resolve_path(char* buffer, std::size_t size, const char* path) {
  if (size == 0) return 0;
  char name[link_text_limit + 1];
  int followed = 0;
  const char* current = path;
  while (followed < link_chain_limit) {
    // One byte more than the limit is asked for, so that a cut target shows.
    ssize_t length = readlink(current, name, link_text_limit + 1);
    if (length < 0) break;
    if (length > link_text_limit || static_cast<std::size_t>(length) >= size) return nothing_resolved(buffer, size);
    memcpy(buffer, name, length);
    buffer[length] = '\0';
    current = buffer;
    ++followed;
  }
  if (followed > 0) return 1;

  int written;
  if (path[0] == '/') {
    written = snprintf(buffer, size, "%s", path);
  } else {
    char directory[link_text_limit];
    if (getcwd(directory, sizeof directory) == nullptr) return nothing_resolved(buffer, size);
    written = snprintf(buffer, size, "%s/%s", directory, path);
  }
  if (written < 0 || static_cast<std::size_t>(written) >= size) return nothing_resolved(buffer, size);
  return 1;
}

bool read_bounded_line(FILE* file, char* buffer, size_t size, bounded_line& line) {
  line = bounded_line();
  size_t kept = 0;
  // Unlocked: one reader, and files of many thousands of lines.
  int c = getc_unlocked(file);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = getc_unlocked(file)) {
    line.length++;
    if (c == '\0') line.nul = true;
    if (!line.nul && kept + 1 < size) buffer[kept++] = static_cast<char>(c);
  }
  buffer[kept] = '\0';
  return true;
}

FILE* open_regular_file(const char* file_name, const char* mode, long* size) {
  int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<long>(status.st_size);
  return file;
}
