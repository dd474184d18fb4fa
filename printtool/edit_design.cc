#include "printtool/edit_design.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "design/fixed_text.h"
#include "design/output_settings.h"
#include "lib/error_core.h"

namespace {


bool starts_with(const char* text, const char* prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

// A new file that must not be there yet: never written through a link or
// over another file of the same name.
FILE* create_exclusively(const char* name) {
  int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (descriptor < 0) error_hook(1, "could not open %s for writing\n", name);
  FILE* file = fdopen(descriptor, "w");
  if (file == nullptr) error_hook(1, "could not open %s for writing\n", name);
  return file;
}

void close_written(FILE* file, const char* name) {
  if (ferror(file) | fclose(file)) error_hook(1, "could not write %s\n", name);
}

// The editor as the shell starts it, with the file name as its own
// argument: the name is never read as shell text. Its status is ignored.
void run_editor(const char* file_name) {
  fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", "$EDITOR \"$1\"", "sh", file_name, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// 1 when the text written so far ends a line (nothing written counts not).
struct line_writer {
  FILE* file;
  bool at_line_end = false;

  void put(const char* text) {
    fputs(text, file);
    std::size_t length = strlen(text);
    if (length > 0) at_line_end = text[length - 1] == '\n';
  }
  void end_line() {
    if (!at_line_end) put("\n");
  }
};

// Every line of the file, each passed to the action; a file that cannot be
// opened has no lines.
template <typename Action>
void for_each_line(const char* name, Action action) {
  FILE* file = fopen(name, "r");
  if (file == nullptr) return;
  string2 line;
  while (line.read_stream(file)) action(line.text);
  fclose(file);
}

// The settings of one pass: messages and the plain readout into files
// beside the design.
void prepare_pass_settings(output_settings& settings, const string2& file_name, int derive_name) {
  settings.reader_mode = derive_name ? mode_new_name : mode_keep_name;
  const struct {
    int channel;
    const char* suffix;
  } outputs[] = {{channel_messages, ".tmp1"}, {channel_readout_plain, ".tmp3"}};
  for (const auto& output : outputs) {
    string2 name = file_name + string2(output.suffix);
    close_written(create_exclusively(name.text), name.text);
    output_channel& channel = settings.channels[output.channel];
    set_fixed_text(channel.pattern, name.text);
    channel.sections[0] = '\0';
    settings.activate(output.channel);
  }
}

// The annotated design: messages, the design lines without old
// annotations, the readout; written beside the new name.
void write_annotated(const string2& file_name, const string2& new_name) {
  string2 messages = file_name + string2(".tmp1");
  string2 readout = file_name + string2(".tmp3");
  string2 annotated = new_name + string2(".tmp2");
  line_writer out{create_exclusively(annotated.text)};
  for_each_line(messages.text, [&](const char* line) { out.put(("##" + string2(line)).text); });
  unlink(messages.text);
  out.end_line();
  for_each_line(file_name.text, [&](const char* line) {
    if (!starts_with(line, "##")) out.put(line);
  });
  out.end_line();
  for_each_line(readout.text, [&](const char* line) { out.put(("##" + string2(line)).text); });
  out.end_line();
  unlink(readout.text);
  close_written(out.file, annotated.text);
  // The design file is replaced in one step, never lost half-way.
  if (rename(annotated.text, new_name.text) != 0) {
    unlink(annotated.text);
    error_hook(1, "could not rename %s to %s\n", annotated.text, new_name.text);
  }
  if (strcmp(new_name.text, file_name.text) != 0) unlink(file_name.text);
}

// The design without empty lines, annotations and (for a mail) mail lines.
void clean_up(const string2& file_name, int mail) {
  string2 cleaned = file_name + string2(".tmp");
  FILE* out = create_exclusively(cleaned.text);
  for_each_line(file_name.text, [&](const char* line) {
    if (strcmp(line, "\n") == 0 || starts_with(line, "##")) return;
    if (mail && starts_with(line, "#*")) return;
    fputs(line, out);
  });
  close_written(out, cleaned.text);
  if (rename(cleaned.text, file_name.text) != 0) {
    unlink(cleaned.text);
    error_hook(1, "could not rename %s to %s\n", cleaned.text, file_name.text);
  }
}

}  // namespace

void convert_mail_to_design(const char* mail_path) {
  FILE* mail = fopen(mail_path, "r");
  if (mail == nullptr) error_hook(1, "could not open %s for reading\n", mail_path);
  FILE* design = fopen("unknown", "w");
  if (design == nullptr) error_hook(1, "could not open %s for writing\n", "unknown");
  string2 line;
  while (line.read_stream(mail)) {
    if (starts_with(line.text, "From: ")) {
      fprintf(design, "source-author=%s", line.text + 6);
    } else if (starts_with(line.text, "Date: ")) {
      fprintf(design, "source-time=%s", line.text + 6);
    } else {
      fprintf(design, "#* %s", line.text);
    }
    std::size_t length = strlen(line.text);
    if (length > 0 && line.text[length - 1] != '\n') fputc('\n', design);
  }
  fclose(mail);
  close_written(design, "unknown");
}

void edit_design_file(const char* given_name, design_reader reader, int derive_name, int mail) {
  if (getenv("EDITOR") == nullptr) {
    error_hook(1, "must have set enviroment variable EDITOR to use --edit.\n");
  }
  string2 file_name(given_name);
  for (bool clean = false; !clean;) {
    // The temporary names are channel patterns: they must fit, and a "$"
    // would be taken for a variable and never opened.
    if (strlen(file_name.text) + strlen(".tmp1") > 255 || strchr(file_name.text, '$') != nullptr) {
      error_hook(1, "cannot edit %s: the name is too long or holds a \"$\"\n", file_name.text);
    }
    run_editor(file_name.text);
    output_settings settings;
    prepare_pass_settings(settings, file_name, derive_name);
    string2 new_name;
    {
      mech_design design(&settings);
      clean = design.read_designs(file_name.text, reader, &new_name) == 1;
    }
    if (new_name.text[0] == '\0') new_name = file_name;
    settings.clear_variables();
    for (output_channel& channel : settings.channels) {
      if (channel.writer != nullptr) channel.close();
    }
    write_annotated(file_name, new_name);
    if (strcmp(new_name.text, file_name.text) != 0) {
      file_name = new_name;
      derive_name = 0;
    }
  }
  clean_up(file_name, mail);
}
