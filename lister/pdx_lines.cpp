// Parts-file store: lines and numbers out of a file's bytes.
#include "lister/pdx_internal.h"
#include "support/libkvs.h"

namespace {

// Cuts a file's bytes into lines and integers by moving one PdxReader forward. pdx_reader_start
// sets its bounds; the reads then move pos past what they took and note the line end. A NUL byte
// met on the way pulls end back to it, so later reads stop there too. Lines are views into the
// handle's bytes and hold only while those stay in place.
bool is_break(char c)
{
    return c == '\n' || c == '\r';
}

// The reader met a NUL byte at r->pos: reading ends in front of it.
void cut_at(PdxReader *r, long pos)
{
    r->end = pos;
    r->cut_at_end = true;
}

// Consumes the line end at r->pos (with its pair byte) and notes its kind.
void take_break(PdxReader *r)
{
    char first = r->data[r->pos++];
    r->last_break = first == '\n' ? PDX_BREAK_LF : PDX_BREAK_CR;
    // LF CR is a pair just as CR LF is, but two equal bytes are two line ends, so an empty line
    // between LFs is kept.
    if (r->pos < r->end && is_break(r->data[r->pos]) && r->data[r->pos] != first) {
        r->pos++;
        r->last_break = PDX_BREAK_PAIR;
    }
}

// The first integer of text, as kvs_take_int finds it.
bool first_integer(std::string_view text, int *value)
{
    // The view is not closed by a NUL and points into the file's bytes, so kvs_take_int gets a
    // writable, closed copy.
    std::string copy(text);
    return kvs_take_int(copy.data(), value) > 0;
}

bool is_white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void pdx_reader_start(PdxReader *r, const PdxFile *pf, long pos)
{
    r->data = pf->data.data();
    long limit = pf->size < static_cast<long>(pf->data.size()) ? pf->size : static_cast<long>(pf->data.size());
    // A NUL byte that the file's parse has not met yet is found as lines
    // are read.
    r->cut_at_end = pf->nul_offset >= 0 && pf->nul_offset < limit;
    r->end = r->cut_at_end ? pf->nul_offset : limit;
    // With size 100, nul_offset 40 and pos 60, end and pos both become 40 and the first read finds
    // nothing.
    r->pos = pos < r->end ? pos : r->end;
    r->last_break = PDX_BREAK_NONE;
}

void pdx_skip_comments(PdxReader *r)
{
    while (r->pos + 2 < r->end && r->data[r->pos] == '$' && r->data[r->pos + 1] == '$') {
        std::string_view ignored;
        // Passing false keeps the read from calling back here. A comment that runs into a NUL byte
        // leaves pos at end, which stops the loop.
        pdx_read_line(r, false, &ignored);
    }
}

bool pdx_read_line_general(PdxReader *r, bool skip_comments, std::string_view *line)
{
    const char *bytes = r->data;
    if (skip_comments && r->pos + 2 < r->end && bytes[r->pos] == '$')
        pdx_skip_comments(r);
    long start = r->pos;
    long pos = pdx_line_end(bytes, start, r->end);
    // cut_at moves r->end to pos, so the test for a line end below fails and the line is refused,
    // though *line still gets its text.
    if (pos < r->end && bytes[pos] == '\0')
        cut_at(r, pos);
    r->pos = pos;
    *line = std::string_view(bytes + start, static_cast<std::size_t>(pos - start));
    if (pos < r->end) {
        if (bytes[pos] == '\n' && (pos + 1 == r->end || bytes[pos + 1] != '\r')) {
            r->pos = pos + 1;  // the common plain LF
            r->last_break = PDX_BREAK_LF;
        } else {
            take_break(r);
        }
        return true;
    }
    if (r->pos == start || r->cut_at_end)
        return false;
    r->last_break = PDX_BREAK_NONE;
    return true;
}

bool pdx_read_number_line(PdxReader *r, int *value)
{
    std::string_view line;
    if (!pdx_read_line(r, true, &line))
        return false;
    return first_integer(line, value);
}

bool pdx_read_number_token(PdxReader *r, int *value)
{
    pdx_skip_comments(r);
    long start = r->pos;
    if (r->pos < r->end)
        r->last_break = PDX_BREAK_NONE;
    while (r->pos < r->end) {
        char c = r->data[r->pos];
        if (c == '\0') {
            cut_at(r, r->pos);
            break;
        }
        // The blank is consumed and ends the token, so a second blank right after it makes a token
        // without a number.
        if (c == ' ') {
            r->pos++;
            break;
        }
        if (is_break(c)) {
            std::string_view token(r->data + start, static_cast<std::size_t>(r->pos - start));
            take_break(r);
            return first_integer(token, value);
        }
        r->pos++;
    }
    return first_integer(std::string_view(r->data + start, static_cast<std::size_t>(r->pos - start)), value);
}

bool pdx_is_blank(std::string_view text)
{
    for (char c : text)
        if (!is_white(c))
            return false;
    return true;
}

void pdx_append_lines(std::string *out, std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t stop = bytes.find_first_of("\r\n", i);
        if (stop == std::string_view::npos) {
            out->append(bytes.substr(i));
            out->push_back('\n');
            return;
        }
        out->append(bytes.substr(i, stop - i));
        out->push_back('\n');
        i = stop + 1;
        // A pair gives one LF: "a\r\nb" comes out as "a\nb\n".
        if (i < bytes.size() && is_break(bytes[i]) && bytes[i] != bytes[stop])
            i++;
    }
}

