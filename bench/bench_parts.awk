# Generated parts data for the benchmark scripts, with keys as real parts
# lists have them ("R4K7-0805-F", "C22N-0603-X7R-50V", "U1M-TSSOP16-TR"):
# letters, digits and "-", and about 11 keys on every 8-byte prefix.
#
#   awk -v what=parts -v file=F -v files=N -v records=R   one parts file
#   awk -v what=keys -v files=N -v records=R              its key lines, all files
#   awk -v what=inputs -v file=I -v lines=L -v parts=P -v missing=M -v records=R
#       one material-list input file (L lines over P distinct part numbers,
#       the first M of them in no parts file)
#
# Key k (0 <= k < files * records) stands in file k % files; the records of
# a file stand in shuffled key order.
BEGIN {
    split("R C L D Q U", types, " ")
    split("1 12 15 18 22 27 33 39 47 56 68 82", mantissas, " ")
    split("R K M N P", units, " ")
    split("0201 0402 0603 0805 1206 1210 2010 2512 SOT23 SOT223 SOD123 SOD323 SO8 SO14 SO16 " \
          "TSSOP16 TSSOP20 QFN16 QFN32 DPAK D2PAK TO220 TO92 MELF 1812", packages, " ")
    split("F J G X7R-50V X5R-16V NP0-25V 1%-0W1 5%-0W25 TR Y5V-10V C0G-100V Q", suffixes, " ")
    split("Vishay Yageo Murata TDK Kemet Nexperia Onsemi TI", makers, " ")
    total = files * records
    if (what == "parts")
        write_parts()
    else if (what == "keys")
        for (k = 0; k < total; k++)
            print key_of(k)
    else if (what == "inputs")
        write_inputs()
}

# 108,000 distinct keys per generation; later generations add "-V" and a number.
function key_of(k,    c, g, key) {
    c = k % 108000
    g = int(k / 108000)
    key = types[c % 6 + 1] mantissas[int(c / 6) % 12 + 1] units[int(c / 72) % 5 + 1] "-" \
          packages[int(c / 360) % 25 + 1] "-" suffixes[int(c / 9000) + 1]
    return g > 0 ? key "-V" g : key
}

function description(k,    c) {
    c = k % 108000
    return "Part " types[c % 6 + 1] " " mantissas[int(c / 6) % 12 + 1] units[int(c / 72) % 5 + 1] \
           " in " packages[int(c / 360) % 25 + 1] ", grade " int(k / 7) % 100
}

function write_parts(    r, k) {
    printf "5\n1 0 0 0 0\nPart\n24\n\nText\n40\n\nMaker\n12\n\nPrice\n10\n0..9.\nStock\n6\n0..9\n\n"
    for (r = 0; r < records; r++) {
        # r * 7919 mod records visits every record once (7919 is prime and
        # divides no record count used here).
        k = (r * 7919 % records) * files + file
        printf "%s\n%s\n%s\n%d.%02d\n%d\n\n", key_of(k), description(k), makers[k % 8 + 1],
               k % 90 + 1, k % 100, k % 5000
    }
}

function write_inputs(    l, line, u, part) {
    for (l = 0; l < lines; l++) {
        line = file * lines + l
        u = line * 7919 % parts
        if (u < missing)
            part = types[u % 6 + 1] u "-NONE-ZZ"
        else
            part = key_of((u * 17 + 3) % total)
        printf "%s;%d;pos %d;%s\n", part, line % 4 + 1, line % 500, line % 3 ? "fit" : "option"
    }
}
