// Invented names of the game, its setting and its books.

#include "tables/trademark_table.h"
#include "texts/multi_language_text.h"

// A row's position is its identity: marker adds the index to trademark_marker_base, so "is" in row
// 0 becomes 0xb2 and "kv" in row 2 becomes 0xb4. Inserting or moving a row therefore changes the
// bytes of the rows after it. Order does not affect matching, because replace prefers the longest
// keyword; "kv" may stand before "kvw". Keywords must be unique, since of two equal ones only the
// first would ever be chosen. The number of rows must agree with trademark_count: an entry without
// a row would have a null keyword, which replace passes to strlen. constinit has the table ready
// before any dynamic initialization runs.
constinit const trademark_row trademark_table[trademark_count] = {
    {.keyword = "is",    .mark_kind = 0, .typeset_text = e_trademark_is_typeset,    .plain_text = e_trademark_is_plain},
    {.keyword = "isx",   .mark_kind = 0, .typeset_text = e_trademark_isx_typeset,   .plain_text = e_trademark_isx_plain},
    {.keyword = "kv",    .mark_kind = 0, .typeset_text = e_trademark_kv_typeset,    .plain_text = e_trademark_kv_plain},
    {.keyword = "kvw",   .mark_kind = 0, .typeset_text = e_trademark_kvw_typeset,   .plain_text = e_trademark_kvw_plain},
    {.keyword = "wm",    .mark_kind = 0, .typeset_text = e_trademark_wm_typeset,    .plain_text = e_trademark_wm_plain},
    {.keyword = "wms",   .mark_kind = 0, .typeset_text = e_trademark_wms_typeset,   .plain_text = e_trademark_wms_plain},
    {.keyword = "aero",  .mark_kind = 0, .typeset_text = e_trademark_aero_typeset,  .plain_text = e_trademark_aero_plain},
    {.keyword = "aeros", .mark_kind = 0, .typeset_text = e_trademark_aeros_typeset, .plain_text = e_trademark_aeros_plain},
    {.keyword = "hexa",  .mark_kind = 0, .typeset_text = e_trademark_hexa_typeset,  .plain_text = e_trademark_hexa_plain},
    {.keyword = "tact",  .mark_kind = 0, .typeset_text = e_trademark_tact_typeset,  .plain_text = e_trademark_tact_plain},
    {.keyword = "cr",    .mark_kind = 1, .typeset_text = e_trademark_cr_typeset,    .plain_text = e_trademark_cr_plain},
    {.keyword = "crc",   .mark_kind = 1, .typeset_text = e_trademark_crc_typeset,   .plain_text = e_trademark_crc_plain},
    {.keyword = "fm",    .mark_kind = 1, .typeset_text = e_trademark_fm_typeset,    .plain_text = e_trademark_fm_plain},
    {.keyword = "tro",   .mark_kind = 1, .typeset_text = e_trademark_tro_typeset,   .plain_text = e_trademark_tro_plain},
    {.keyword = "trx",   .mark_kind = 1, .typeset_text = e_trademark_trx_typeset,   .plain_text = e_trademark_trx_plain},
    {.keyword = "mr",    .mark_kind = 1, .typeset_text = e_trademark_mr_typeset,    .plain_text = e_trademark_mr_plain},
    {.keyword = "eh",    .mark_kind = 1, .typeset_text = e_trademark_eh_typeset,    .plain_text = e_trademark_eh_plain},
    {.keyword = "aer",   .mark_kind = 1, .typeset_text = e_trademark_aer_typeset,   .plain_text = e_trademark_aer_plain},
    {.keyword = "sc",    .mark_kind = 1, .typeset_text = e_trademark_sc_typeset,    .plain_text = e_trademark_sc_plain},
    {.keyword = "chr",   .mark_kind = 1, .typeset_text = e_trademark_chr_typeset,   .plain_text = e_trademark_chr_plain},
    {.keyword = "atl",   .mark_kind = 1, .typeset_text = e_trademark_atl_typeset,   .plain_text = e_trademark_atl_plain},
    {.keyword = "gaz",   .mark_kind = 1, .typeset_text = e_trademark_gaz_typeset,   .plain_text = e_trademark_gaz_plain},
    {.keyword = "ttr",   .mark_kind = 2, .typeset_text = e_trademark_ttr_typeset,   .plain_text = e_trademark_ttr_plain},
    {.keyword = "tlm",   .mark_kind = 2, .typeset_text = e_trademark_tlm_typeset,   .plain_text = e_trademark_tlm_plain},
    {.keyword = "tfw",   .mark_kind = 2, .typeset_text = e_trademark_tfw_typeset,   .plain_text = e_trademark_tfw_plain},
    {.keyword = "tkr",   .mark_kind = 2, .typeset_text = e_trademark_tkr_typeset,   .plain_text = e_trademark_tkr_plain},
    {.keyword = "tsu",   .mark_kind = 2, .typeset_text = e_trademark_tsu_typeset,   .plain_text = e_trademark_tsu_plain},
    {.keyword = "tgs",   .mark_kind = 2, .typeset_text = e_trademark_tgs_typeset,   .plain_text = e_trademark_tgs_plain},
    {.keyword = "tbw",   .mark_kind = 2, .typeset_text = e_trademark_tbw_typeset,   .plain_text = e_trademark_tbw_plain},
};
