// The plain-TeX set-up that every TeX file of the markup writer starts with.
//
// Landscape A4 with 15 mm margins, three columns collected by the output
// routine and shipped together under a running head that shows \title.
// \bold and \italic are the font switches the writer opens in groups;
// \nextpage ends the current column.  \end first sends out the columns still
// held, so no text is lost when a file ends in the first or second column.
//
// The three columns need the landscape page: it is set for PDF output
// (\pdfpagewidth) and, for DVI, by a papersize special on every page, so no
// driver falls back to its portrait default and cuts off the third column.
//
// Tables (\fittable) must stay inside their column.  A table is set once at
// its natural width; when that is wider than the column, it is set again
// with the labels taking no room, and the labels (\labelcell, the left-aligned
// columns) get what the other columns leave: a longer label is broken into
// lines of that width instead of pushing the figures into the next column.
// A label is first set as a paragraph line of unbounded width, so that it
// keeps the breaks after its hyphens when it is broken again.
// The sums and products the readouts spell out ("(1250*105*35)/75") may
// break after each "+" and "*", as words break after a hyphen.

#include "lib/mfile.h"

const char *const tex_preamble =
    "\\hoffset=-10.4mm \\voffset=-2mm\n"
    "\\newdimen\\fullhsize \\fullhsize=267mm\n"
    "\\hsize=85mm \\vsize=160mm\n"
    "\\parindent=5mm\n"
    "\\ifx\\pdfoutput\\undefined \\else \\ifnum\\pdfoutput>0\n"
    "  \\pdfpagewidth=297mm \\pdfpageheight=210mm \\fi\\fi\n"
    "\\def\\papersize{\\ifx\\pdfoutput\\undefined \\special{papersize=297mm,210mm}%\n"
    "  \\else\\ifnum\\pdfoutput>0 \\else \\special{papersize=297mm,210mm}\\fi\\fi}\n"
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
    "    \\shipout\\vbox{\\papersize\\makeheadline\n"
    "      \\fullline{\\box\\firstcolumn\\hfil\\box\\secondcolumn\\hfil\\columnbox}\n"
    "      \\makefootline}\n"
    "    \\advancepageno \\global\\columnnumber=0\n"
    "  \\fi}\n"
    "\\newbox\\tablebox \\newbox\\labelline \\newdimen\\labelwidth \\newif\\iflabelsaside\n"
    "\\labelwidth=\\maxdimen\n"
    "\\def\\labelcell{\\setbox0=\\vbox\\bgroup \\hsize=\\maxdimen \\parindent=0pt\n"
    "  \\rightskip=0pt plus 1fil \\noindent}\n"
    "\\def\\endlabelcell{\\par \\setbox2=\\lastbox\n"
    "  \\global\\setbox\\labelline=\\hbox{\\unhbox2 \\unskip\\unskip\\unpenalty}\\egroup\n"
    "  \\setbox0=\\box\\labelline\n"
    "  \\iflabelsaside \\hbox{}\\else\n"
    "  \\ifdim\\wd0>\\labelwidth \\vtop{\\hsize=\\labelwidth \\parindent=0pt\n"
    "    \\rightskip=0pt plus 1fil \\hangindent=1em \\hangafter=1\n"
    "    \\noindent\\unhbox0\\par}\\else\\unhbox0\\fi\\fi}\n"
    "\\let\\alignment=\\halign\n"
    "\\def\\naturaltable#1{\\setbox\\tablebox=\\vbox{%\n"
    "  \\def\\halign to \\hsize{\\alignment}#1}}\n"
    "\\def\\fittable#1{\\begingroup \\labelwidth=\\maxdimen \\naturaltable{#1}%\n"
    "  \\ifdim\\wd\\tablebox>\\hsize\n"
    "    \\labelsasidetrue \\naturaltable{#1}\\labelsasidefalse\n"
    "    \\labelwidth=\\hsize \\advance\\labelwidth by -\\wd\\tablebox\n"
    "    \\advance\\labelwidth by -1em\n"
    "    \\ifdim\\labelwidth<20mm \\labelwidth=20mm \\fi\n"
    "  \\fi\n"
    "  #1\\endgroup}\n"
    "{\\catcode`\\+=\\active \\gdef+{\\char43 \\penalty\\exhyphenpenalty}\n"
    "  \\catcode`\\*=\\active \\gdef*{\\char42 \\penalty\\exhyphenpenalty}}\n"
    "\\catcode`\\+=\\active \\catcode`\\*=\\active\n"
    "\\let\\finish=\\end\n"
    "\\def\\end{\\par\\vfill\\supereject\n"
    "  \\loop\\ifnum\\columnnumber>0 \\hbox{}\\vfill\\eject\\repeat\\finish}";
