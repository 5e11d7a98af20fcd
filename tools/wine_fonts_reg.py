"""Writes the registry file that gives the Wine prefix its Japanese UI fonts.

    python3 tools/wine_fonts_reg.py OUT.reg

The Japanese Windows UI fonts are not here; the proportional IPA P Gothic is
the closest in widths. Replacements give the missing faces as aliases; the
font links give Tahoma and the dialog fonts their Japanese glyphs from it, as
MS UI Gothic does on Windows. tools/wine-run.sh checks a prepared prefix for
the keys named in CHECKS.
"""
import sys

REPLACEMENTS = [("MS UI Gothic", "IPAPGothic"), ("MS PGothic", "IPAPGothic"),
                ("ＭＳ Ｐゴシック", "IPAPGothic"), ("MS Gothic", "IPAGothic"),
                ("ＭＳ ゴシック", "IPAGothic"), ("Meiryo UI", "IPAPGothic")]
SUBSTITUTES = [("MS Shell Dlg", "MS UI Gothic"), ("MS Shell Dlg 2", "Tahoma")]
# Bold faces are linked by their full names (window captions use Tahoma Bold).
LINKED = ["Tahoma", "Tahoma Bold", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
          "Segoe UI", "Segoe UI Bold", "MS UI Gothic"]


def multi(*items):
    data = "".join(i + "\0" for i in items) + "\0"
    raw = data.encode("utf-16-le")
    return "hex(7):" + ",".join(f"{b:02x}" for b in raw)


def main(out):
    # One linked file, as MS UI Gothic's one file on Windows. The monospaced
    # IPA Gothic holds no glyph the proportional one lacks, yet a second entry
    # gets loaded (0.45 MiB) whenever Wine looks for a glyph no font has: its
    # edit control asks for the widths of characters 0 to 255 when given a font.
    link = multi("ipagp.ttf,IPAPGothic")
    lines = ["Windows Registry Editor Version 5.00", ""]
    lines += ["[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
    lines += [f'"{face}"="{to}"' for face, to in REPLACEMENTS]
    lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"
              "\\FontSubstitutes]"]
    lines += [f'"{face}"="{to}"' for face, to in SUBSTITUTES]
    lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"
              "\\FontLink\\SystemLink]"]
    lines += [f'"{face}"={link}' for face in LINKED]
    with open(out, "w", encoding="utf-16") as f:
        f.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main(sys.argv[1])
