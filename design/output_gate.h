#pragma once
// The one place every output file of a run passes before it is opened. It
// knows the files the run reads or keeps (the design files, the files of
// the database commands and the editor, the databases and their lock and
// temporary files) and refuses an output that would replace one of them,
// however its name is spelled (another path, a link, a hard link). A name
// that is a design's own file name ($F.$D) is written only by an overwrite
// export, and only over the very file that design was read from. A name
// formed from variables that names no file ("" or a standard stream) is
// refused too. The files admitted can be noted, so that a run never writes
// one name twice.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/types.h>

// How a file name is known: the directory entry it names, with its
// directory made real (so "x", "./x" and "sub/../x" are one), and, where
// something is there, the file's device and inode.
struct file_identity {
  std::string entry;   // normalised absolute path of the name itself
  std::string target;  // where a link at the name leads (normalised); empty for no link
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool has_target_inode = false;  // the link leads to a file that is there
  dev_t target_device = 0;
  ino_t target_inode = 0;
};

// One output about to be opened.
struct output_request {
  const char* output;           // what it writes, for the user ("readout")
  const char* name;             // the file name, expanded
  bool formed = false;          // the name was formed from variables
  bool overwrite_export = false;
  const char* design_file = "";  // the file the design is read from; "" for none
  const char* design_name = "";  // what $F.$D gives for the design; "" while unknown
};

class output_gate {
 public:
  // A file the run reads or keeps; `role` says which, for the user ("a
  // design file of this run").
  void keep(const char* name, const char* role);

  // "" when the output may be opened; otherwise why not, a line for the
  // user that names the output and the file it would replace.
  std::string refusal(const output_request& request) const;

  // The names the run has opened: a second output of a name the run wrote
  // already would replace it. note_written gives the refusal for such a
  // name, or "" after noting it. Standard streams and devices are not
  // noted.
  std::string note_written(const char* output, const char* name);
  // The directories of the files noted.
  const std::set<std::string>& written_directories() const { return written_directories_; }

 private:
  struct kept_file {
    file_identity identity;
    std::string name;  // as given
    std::string role;
  };
  std::vector<kept_file> kept_;
  // Every entry path, link target and inode of the files kept, to the file.
  std::map<std::string, std::size_t> by_path_;
  std::map<std::pair<dev_t, ino_t>, std::size_t> by_inode_;
  std::set<std::tuple<dev_t, ino_t, std::string>> written_;
  std::set<std::string> written_directories_;

  // The kept file the identity would replace; -1 for none.
  long replaced(const file_identity& output) const;
};

// The identity of a name as it stands now.
file_identity identify_file(const char* name);
// Whether writing at `output` (which replaces the directory entry there)
// replaces or reaches the file `kept` names.
bool replaces(const file_identity& output, const file_identity& kept);
// Whether the name is written where it is (a standard stream, a device, a
// pipe or a socket): such an output replaces nothing.
bool written_in_place(const char* name);
