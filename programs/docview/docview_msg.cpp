// Message texts of docview.
#include <cstring>
#include <unordered_map>

#include "programs/docview/docview.h"
#include "support/msg.h"

const char k_dv_no_message[] = "No such message ! Please check message file";

const char *dv_msg(const char *key)
{
    char *text = msg_find_text(key);
    if (text == nullptr)
        return k_dv_no_message;
    // Texts trimmed already, with their length since, so that a text is
    // trimmed once however often it is asked for.
    static std::unordered_map<const char *, std::size_t> trimmed;
    std::size_t len = std::strlen(text);
    auto known = trimmed.find(text);
    if (known != trimmed.end() && known->second == len)
        return text;
    for (int i = 0; i < 2 && len > 0 && text[len - 1] == '\n'; i++)
        text[--len] = '\0';
    trimmed[text] = len;
    return text;
}
