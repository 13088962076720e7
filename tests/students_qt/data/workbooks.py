"""Student workbooks made and read by openpyxl, for the workbook tests.

    workbooks.py make DIR      writes the fixtures below into DIR
    workbooks.py read FILE     prints the workbook as JSON: sheets, cells, value types
"""
import json
import os
import sys
import zipfile

import openpyxl


def save(rows, path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Sheet1"
    for row in rows:
        ws.append(row)
    wb.save(path)


def padded(path, size):
    """A workbook of exactly `size` bytes: a stored filler part that no reader asks for."""
    save([["الاسم", "رقم الوزارة"], ["سعيد", "1"]], path)
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    filler = 0
    for _ in range(3):
        with zipfile.ZipFile(path, "w") as z:
            for info, data in parts:
                z.writestr(info, data)
            z.writestr(zipfile.ZipInfo("xl/media/filler.bin"), b"\0" * filler, zipfile.ZIP_STORED)
        filler += size - os.path.getsize(path)
    assert os.path.getsize(path) == size


def make(folder):
    save([[" NAME ", "ID"], ["أحمد محمد علي", 12345], ["  سارة  أحمد ", "  777 "]], f"{folder}/headers.xlsx")
    save([["خالد منصور", "40001"], ["ليلى", 5], ["منى", None]], f"{folder}/student_first.xlsx")
    save([["اسم الطالب", "الصف"], ["يوسف", "الأول"], ["مريم", "الثاني"]], f"{folder}/name_only.xlsx")
    rows = [["الاسم", "رقم الطالب"]]
    for r in range(2, 11):
        rows.append([f"طالب {r}", 55 if r in (4, 9) else r * 10])
    rows[5][0] = None  # row 6: a number without a name
    save(rows, f"{folder}/duplicates.xlsx")
    save([[None, "عنوان"], ["سعيد", "1"]], f"{folder}/no_name.xlsx")
    padded(f"{folder}/exact_size.xlsx", 26214400)
    padded(f"{folder}/over_size.xlsx", 26214401)


def read(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "rows": []}
    for row in wb.worksheets[0].iter_rows():
        out["rows"].append([[c.value, c.data_type] for c in row])
    print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    {"make": make, "read": read}[sys.argv[1]](sys.argv[2])
