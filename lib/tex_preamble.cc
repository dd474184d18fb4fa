// The plain-TeX set-up that every TeX file of the markup writer starts with.
//
// Landscape A4 with 15 mm margins, three columns collected by the output
// routine and shipped together under a running head that shows \title.
// \bold and \italic are the font switches the writer opens in groups;
// \nextpage ends the current column.  \end first sends out the columns still
// held, so no text is lost when a file ends in the first or second column.

#include "lib/mfile.h"

const char *const tex_preamble =
    "\\hoffset=-10.4mm \\voffset=-2mm\n"
    "\\newdimen\\fullhsize \\fullhsize=267mm\n"
    "\\hsize=85mm \\vsize=160mm\n"
    "\\parindent=5mm\n"
    "\\let\\bold=\\bf \\let\\italic=\\it\n"
    "\\def\\title{}\n"
    "\\headline={\\hfil\\tenbf\\title\\hfil}\n"
    "\\def\\nextpage{\\par\\vfill\\eject}\n"
    "\\def\\fullline{\\hbox to\\fullhsize}\n"
    "\\def\\makeheadline{\\vbox to0pt{\\vskip-22.5pt\n"
    "  \\fullline{\\vbox to8.5pt{}\\the\\headline}\\vss}\\nointerlineskip}\n"
    "\\def\\makefootline{\\baselineskip=24pt\\fullline{\\the\\footline}}\n"
    "\\newcount\\columnnumber\n"
    "\\newbox\\firstcolumn \\newbox\\secondcolumn\n"
    "\\def\\columnbox{\\leftline{\\pagebody}}\n"
    "\\output={\\ifcase\\columnnumber\n"
    "    \\global\\setbox\\firstcolumn=\\columnbox \\global\\columnnumber=1\n"
    "  \\or\n"
    "    \\global\\setbox\\secondcolumn=\\columnbox \\global\\columnnumber=2\n"
    "  \\else\n"
    "    \\shipout\\vbox{\\makeheadline\n"
    "      \\fullline{\\box\\firstcolumn\\hfil\\box\\secondcolumn\\hfil\\columnbox}\n"
    "      \\makefootline}\n"
    "    \\advancepageno \\global\\columnnumber=0\n"
    "  \\fi}\n"
    "\\let\\finish=\\end\n"
    "\\def\\end{\\par\\vfill\\supereject\n"
    "  \\loop\\ifnum\\columnnumber>0 \\hbox{}\\vfill\\eject\\repeat\\finish}";
