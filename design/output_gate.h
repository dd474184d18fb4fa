#pragma once
// The one place every output file of a run passes before it is opened. It
// knows the files the run reads or keeps (the design files, the files of
// the database commands and the editor, the databases and their lock and
// temporary files) and refuses an output that would replace one of them,
// however its name is spelled (another path, a hard link, a symbolic link,
// which stands for where it leads). A name that is a design's own file name
// ($F.$D, in any directory) is written only by an overwrite export, and only
// over the very file that design was read from when the run keeps that file
// in no other role. It knows every design file of the run before anything
// is written: one given twice is refused where the run replaces or removes
// it (an overwrite export, --delete), since the second reading would read
// what the first one wrote. A name
// formed from variables that names no file ("" or a standard stream) is
// refused too. The files admitted can be noted, so that a run never writes
// one name twice.

#include <map>
#include <set>
#include <string>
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
  // A file the run reads or keeps; `role` says which, for the user ("the
  // file of --edit").
  void keep(const char* name, const char* role);
  // A temporary file of the run's own (a database's, under its lock): kept
  // from the outputs, and replaced or removed by the run itself.
  void keep_own_temporary(const char* name, const char* role);
  // A design file of the run, kept as such; `removed` when --delete removes
  // it after the run, `overwritten` when an overwrite export replaces it. A
  // file given twice as a design file, in whatever spelling, is read twice;
  // where either reading replaces or removes it, the second would read
  // what the first wrote, or nothing: the refusal that says so, or "".
  std::string keep_design_file(const char* name, bool removed, bool overwritten);
  // The refusal of a design file --delete would remove although the run
  // keeps it in another role (a file of --list, which the database then
  // names), or "".
  std::string removal_refusal() const;

  // Whether the run reads or keeps the file, in whatever spelling, other
  // than as a temporary file of its own: such a file is never removed, not
  // even as what looks like a leftover.
  bool keeps(const char* name) const;

  // "" when the output may be opened; otherwise why not, a line for the
  // user that names the output and the file it would replace.
  std::string refusal(const output_request& request) const;

  // The names the run has opened: a second output of a name the run wrote
  // already would replace it. note_written gives the refusal for such a
  // name, or "" after noting it. Standard streams and devices are not
  // noted. A file that was dropped instead of being put in place (a
  // record sheet of a design that has none) is forgotten again: it
  // replaced nothing.
  std::string note_written(const char* output, const char* name);
  void forget_written(const char* name);
  // The directories of the files noted.
  const std::set<std::string>& written_directories() const { return written_directories_; }

 private:
  struct kept_file {
    file_identity identity;
    std::string name;  // as given
    std::string role;
    bool design_file = false;
    bool removed = false;
    bool overwritten = false;
  };
  // The kept files by every entry path, link target and inode they have;
  // the first file kept under a key names it.
  struct file_index {
    std::map<std::string, std::size_t> by_path;
    // An inode stands for a kept file only while the name it was found
    // under still leads to it: a file another program replaced frees its
    // inode for files that are none of the run's.
    struct inode_entry {
      std::size_t index;
      std::string path;  // the name it was found under
      bool through_link;  // found where the link at `path` leads
    };
    std::map<std::pair<dev_t, ino_t>, inode_entry> by_inode;
    void add(const file_identity& identity, std::size_t index);
    // The kept file that writing at `output`, or at where a link there
    // leads, would replace; -1 for none.
    long find(const file_identity& output) const;
  };
  std::vector<kept_file> kept_;
  file_index all_;
  file_index design_files_;
  file_index other_files_;  // all but the design files
  file_index not_removed_;  // all but the run's own temporary files
  std::set<std::string> written_;  // normalised entries
  std::set<std::string> written_directories_;

  std::size_t add(const char* name, const char* role, bool design_file, bool removed, bool overwritten = false,
                  bool own_temporary = false);
  std::string replacing(const output_request& request, const kept_file& file) const;
};

// The identity of a name as it stands now.
file_identity identify_file(const char* name);
// Whether writing at `output` (which replaces the directory entry there)
// replaces or reaches the file `kept` names; a link at either name counts
// as a spelling of where it leads.
bool replaces(const file_identity& output, const file_identity& kept);
// Whether the name is written where it is (a standard stream, a device, a
// pipe or a socket): such an output replaces nothing.
bool written_in_place(const char* name);
