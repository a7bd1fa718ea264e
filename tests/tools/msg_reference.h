// The keyed text file rules of support/msg.h read line by line, plainly,
// as the reference that the loader's texts are compared with (the tests of
// support/msg and its fuzz target): key to text, empty keys dropped, a key
// stored again replacing its text, tabs turned into blanks.
#pragma once

#include <map>
#include <string>

namespace msg_reference {

inline std::map<std::string, std::string> load(const std::string &data)
{
    std::map<std::string, std::string> texts;
    std::string key;
    std::string text;
    bool open = false;
    auto store = [&] {
        if (open && !key.empty()) {
            for (char &c : text)
                if (c == '\t')
                    c = ' ';
            texts[key] = text;
        }
        open = false;
    };
    std::size_t p = 0;
    while (p < data.size()) {
        std::size_t lf = data.find('\n', p);
        std::size_t next = lf == std::string::npos ? data.size() : lf + 1;
        std::string line = data.substr(p, next - p);
        p = next;
        std::size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul); // a NUL ends the line's text
        if (line.size() >= 2 && line[0] == '$' && line[1] == '$')
            continue;
        std::size_t marker = line.find("^D^");
        bool entry = marker != std::string::npos && line[0] != ' ' && line[0] != '\t' && line[0] != '\n';
        if (entry) {
            store();
            std::size_t key_len = marker;
            while (key_len > 0 && (line[key_len - 1] == ' ' || line[key_len - 1] == '\t'))
                key_len--;
            key = line.substr(0, key_len);
            text = line.substr(marker + 3);
            open = true;
        } else if (open) {
            text += marker != std::string::npos ? line.substr(marker + 3) : line;
        }
    }
    store();
    return texts;
}

} // namespace msg_reference
