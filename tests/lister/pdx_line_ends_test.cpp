// Records read from the line-end masks must give exactly what reading them
// line by line gives: the result, the index (keys, offsets, order), where
// the records end and where a NUL byte cut the bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lister/pdx.h"
#include "lister/pdx_internal.h"

namespace {

// Holds copies of what one reading leaves in the PdxFile, so that two readings can be compared
// after both files are closed.
struct Parsed {
    int result;
    std::vector<std::string> keys;
    std::vector<long> offsets;
    long records_end;
    int records_end_break;
    long nul_offset;

    bool operator==(const Parsed &) const = default;
};

// Puts the bytes straight into pf->data, so no file on disk is needed and "masks_pf" is only a
// name. The choice of reader is a switch outside pf, so it is set back to false before returning.
// If it stayed on, the next reading by masks would go line by line as well, and the comparison
// would prove nothing.
Parsed parse(const std::string &bytes, bool lines_only)
{
    PdxFile *pf = nullptr;
    EXPECT_EQ(0, pdx_new(&pf, "masks_pf"));
    pf->data.assign(bytes.begin(), bytes.end());
    pdx_read_lines_only(lines_only);
    // A braced list is evaluated from left to right, so pdx_parse has run before records_end,
    // records_end_break and nul_offset are read from pf. Moving the call behind them would store
    // the values from before the parse.
    Parsed p{pdx_parse(pf, 0, 0, nullptr, true, true), {}, {}, pf->records_end, pf->records_end_break,
             pf->nul_offset};
    pdx_read_lines_only(false);
    // Keys and offsets are taken in index order, so comparing the vectors also compares the order,
    // including that of records with equal keys.
    for (std::size_t i = 0; i < pf->index.size(); i++) {
        p.keys.emplace_back(pdx_index_key(pf, i));
        p.offsets.push_back(pf->index[i].offset);
    }
    pdx_close(&pf);
    return p;
}

// Compares member by member with EXPECT, so a failure shows which members differ and the remaining
// ones are still checked.
void expect_same(const std::string &bytes, const std::string &what)
{
    Parsed masks = parse(bytes, false);
    Parsed lines = parse(bytes, true);
    EXPECT_EQ(masks.result, lines.result) << what;
    EXPECT_EQ(masks.keys, lines.keys) << what;
    EXPECT_EQ(masks.offsets, lines.offsets) << what;
    EXPECT_EQ(masks.records_end, lines.records_end) << what;
    EXPECT_EQ(masks.records_end_break, lines.records_end_break) << what;
    EXPECT_EQ(masks.nul_offset, lines.nul_offset) << what;
}

// Three fields with key fields 1 and 3. Each definition is a name, a width and a line of allowed
// characters, here empty, and one more empty line closes the definitions.
const std::string k_header = "3\n1 3 0 0 0\nPart\n30\n\nText\n40\n\nMaker\n12\n\n\n";

// Plain records around the one under test, so that it lies in the middle
// of the blocks with whole blocks before and after it.
std::string around(const std::string &record)
{
    std::string bytes = k_header;
    // The numbers run down from P900 to P881, so the order of the keys is the reverse of the order
    // in the file and the index cannot simply keep the latter.
    for (int i = 0; i < 20; i++)
        bytes += "P" + std::to_string(900 - i) + "\nPlain record " + std::to_string(i) + "\nMaker\n\n";
    bytes += record;
    for (int i = 0; i < 20; i++)
        bytes += "Q" + std::to_string(i) + "\nAfter " + std::to_string(i) + "\nMk\n\n";
    return bytes;
}

TEST(PdxLineEnds, RecordsThatAreNotPlainReadAsLineByLine)
{
    // The record built from this has three such lines with their ends and a separator, 300004
    // bytes in all.
    const std::string long_line(100000, 'x');
    struct Case {
        const char *what;
        // A std::string, because one case holds a NUL byte. That case passes the length 23
        // explicitly, as a plain literal would end at the NUL.
        std::string bytes;
    } const cases[] = {
        {"plain", around("R1\nA resistor\nVishay\n\n")},
        {"CR LF ends", around("R1\r\nA resistor\r\nVishay\r\n\r\n")},
        {"LF CR ends", around("R1\n\rA resistor\n\rVishay\n\r\n\r")},
        {"CR ends", around("R1\rA resistor\rVishay\r\r")},
        {"only the separator ends LF CR", around("R1\nA resistor\nVishay\n\n\r")},
        {"comment line inside", around("R1\n$$ a note\nA resistor\nVishay\n\n")},
        {"dollar in a value", around("R1\nCosts $5\n$Maker\n\n")},
        {"lone dollar line", around("R1\n$\nVishay\n\n")},
        {"NUL in a value", around(std::string("R1\nA re\0sistor\nVishay\n\n", 23))},
        {"separator not blank", around("R1\nA resistor\nVishay\nmore\n")},
        {"blank separator with spaces", around("R1\nA resistor\nVishay\n \t \n")},
        {"long key and value", around(long_line + "\n" + long_line + "\n" + long_line + "\n\n")},
        {"keys alike for 16 bytes", around("ABCDEFGHIJKLMNOPq\nx\nm\n\nABCDEFGHIJKLMNOPa\nx\nm\n\n")},
        {"equal keys", around("SAME\nfirst\nm\n\nSAME\nsecond\nm\n\nSAME\nthird\nm\n\n")},
        {"empty key", around("\n\n\n\n")},
        {"file ends in a record", k_header + "A\nB\nC\n\n" + std::string(200, 'z') + "\nhalf\n"},
        {"file ends without a last LF", k_header + "A\nB\nC\n\n" + std::string(200, 'z') + "\nB\nC\n"},
        {"file ends after a CR", k_header + "A\nB\nC\n\n" + std::string(200, 'z') + "\nB\nC\n\r"},
    };
    for (const Case &c : cases)
        expect_same(c.bytes, c.what);
}

// Random records over the bytes that matter to the masks, at every
// alignment to the blocks.
TEST(PdxLineEnds, RandomRecordsReadAsLineByLine)
{
    // The seed is fixed, so every run builds the same files and the file number in a failure
    // message is enough to find the bytes again.
    std::mt19937 random(20261217);
    // LF stands here three times among twelve entries, so about every fourth odd byte breaks the
    // line early and shifts the lines that follow.
    const char alphabet[] = {'a', 'b', 'Z', ' ', '$', '\r', '\n', '\n', '\n', '\0', '-', '7'};
    for (int file = 0; file < 400; file++) {
        // Every third file loses the last LF of the header, which is the empty line closing the
        // definitions. Both readings must agree on such a header too.
        std::string bytes = k_header.substr(0, k_header.size() - (file % 3 == 0 ? 1 : 0));
        int records = static_cast<int>(random() % 40);
        for (int r = 0; r < records; r++) {
            bool odd = random() % 4 == 0;
            for (int line = 0; line < 4; line++) {
                // The fourth line is the separator. It gets 0 or 1 bytes, so about half of the
                // separators are not empty.
                int length = static_cast<int>(random() % (line == 3 ? 2 : 90));
                for (int i = 0; i < length; i++)
                    bytes += odd ? alphabet[random() % sizeof alphabet] : static_cast<char>('A' + random() % 26);
                // About one separator in eight loses its LF, so the next record's first line runs
                // on from it.
                if (line < 3 || random() % 8 != 0)
                    bytes += '\n';
            }
        }
        expect_same(bytes, "random file " + std::to_string(file));
    }
}

// One key field, wherever it stands among the fields, over records of up
// to ten lines that reach across blocks: the lines around the key line
// are passed over without being looked at one by one.
TEST(PdxLineEnds, OneKeyFieldReadAsLineByLine)
{
    std::mt19937 random(20261218);
    const char alphabet[] = {'a', 'b', 'Z', ' ', '$', '\r', '\n', '\n', '\n', '\0', '-', '7'};
    // The field counts give 1 + 2 + 5 + 9 = 17 pairs of count and key field, and 40 files for each
    // make 680 files.
    for (int fields : {1, 2, 5, 9}) {
        for (int key = 1; key <= fields; key++) {
            // The key field stands in the first of the five key slots and the zeros leave the
            // other four empty.
            std::string header = std::to_string(fields) + "\n" + std::to_string(key) + " 0 0 0 0\n";
            for (int f = 0; f < fields; f++)
                header += "F" + std::to_string(f) + "\n30\n\n";
            header += "\n";
            for (int file = 0; file < 40; file++) {
                std::string bytes = header;
                int records = static_cast<int>(random() % 30);
                for (int r = 0; r < records; r++) {
                    bool odd = random() % 5 == 0;
                    // The loop runs one past the fields: the line numbered fields is the
                    // separator, so nine fields make records of ten lines.
                    for (int line = 0; line <= fields; line++) {
                        int length = static_cast<int>(random() % (line == fields ? 2 : 70));
                        for (int i = 0; i < length; i++)
                            bytes += odd ? alphabet[random() % sizeof alphabet]
                                         : static_cast<char>('A' + random() % 26);
                        if (line < fields || random() % 8 != 0)
                            bytes += '\n';
                    }
                }
                expect_same(bytes, std::to_string(fields) + " fields, key field " + std::to_string(key) +
                                       ", file " + std::to_string(file));
            }
        }
    }
}

}  // namespace
