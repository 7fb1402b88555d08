#!/usr/bin/python3
"""Joins the unicode-range subsets of one @fontsource-variable package into one variable
TrueType font with its wght axis.

usage: merge_fontsource.py OUT.ttf BASE.woff2 [MORE.woff2 ...]

The subsets are cut from one font, so glyph names agree across them. The base subset (the
"latin" one) keeps its layout tables; every other subset adds the glyphs the base lacks with
their outlines, variations, advances and character mappings. Advance variations then come
from the glyph variations themselves, so the per-subset HVAR table is dropped.
"""
import sys

from fontTools.ttLib import TTFont


def load(path):
    font = TTFont(path, lazy=False, recalcTimestamp=False)
    for tag in font.keys():
        font[tag]  # decompile every table before the glyph order changes
    return font


def merge(out_path, base_path, extra_paths):
    base = load(base_path)
    order = list(base.getGlyphOrder())
    known = set(order)
    glyf, hmtx, gvar = base["glyf"], base["hmtx"], base["gvar"]
    mapping = dict(base.getBestCmap())
    for path in extra_paths:
        extra = load(path)
        for name in extra.getGlyphOrder():
            if name in known:
                continue
            glyph = extra["glyf"][name]
            glyph.expand(extra["glyf"])
            glyf.glyphs[name] = glyph
            hmtx.metrics[name] = extra["hmtx"].metrics[name]
            gvar.variations[name] = extra["gvar"].variations.get(name, [])
            order.append(name)
            known.add(name)
        for code, name in extra.getBestCmap().items():
            mapping.setdefault(code, name)
        if "GDEF" in base and "GDEF" in extra and extra["GDEF"].table.GlyphClassDef:
            classes = base["GDEF"].table.GlyphClassDef.classDefs
            for name, cls in extra["GDEF"].table.GlyphClassDef.classDefs.items():
                classes.setdefault(name, cls)

    base.setGlyphOrder(order)
    glyf.glyphOrder = order
    for name in order:
        gvar.variations.setdefault(name, [])
    if "HVAR" in base:
        del base["HVAR"]
    for table in base["cmap"].tables:
        if table.isUnicode():
            table.cmap = {c: n for c, n in mapping.items() if table.format != 4 or c <= 0xFFFF}
    base["OS/2"].recalcUnicodeRanges(base)
    base.flavor = None
    base.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    merge(sys.argv[1], sys.argv[2], sys.argv[3:])
