#!/usr/bin/env python3
"""Reads every workbook of a folder with xlrd and compares its cells with the
JSON file of the same name: sheet name and the text of every cell."""
import json
import pathlib
import sys

import xlrd


def check(xls: pathlib.Path) -> str:
    want = json.loads(xls.with_suffix(".json").read_text(encoding="utf-8"))
    try:
        book = xlrd.open_workbook(str(xls))
    except Exception as e:  # xlrd raises many kinds for a broken file
        return f"{xls.name}: xlrd cannot read it: {e!r}"
    if book.nsheets != 1:
        return f"{xls.name}: {book.nsheets} sheets"
    sheet = book.sheet_by_index(0)
    if sheet.name != want["sheet"]:
        return f"{xls.name}: sheet name {sheet.name!r} instead of {want['sheet']!r}"
    cells = {(r, c): text for r, c, text in want["cells"]}
    if sheet.nrows > want["rows"] or sheet.ncols > want["columns"]:
        return f"{xls.name}: {sheet.nrows}x{sheet.ncols} cells, at most {want['rows']}x{want['columns']} written"
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            got = sheet.cell_value(r, c)
            expected = cells.pop((r, c), "")
            if got != expected:
                return f"{xls.name}: cell {r},{c} is {got[:40]!r}, expected {expected[:40]!r}"
    if cells:
        return f"{xls.name}: {len(cells)} cells missing, e.g. {next(iter(cells))}"
    return ""


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    books = sorted(folder.glob("*.xls"))
    faults = [f for f in map(check, books) if f]
    for f in faults:
        print(f)
    print(f"xlrd: {len(books) - len(faults)} of {len(books)} workbooks read as written")
    return 1 if faults or not books else 0


if __name__ == "__main__":
    sys.exit(main())
