"""Lists a DBF table as an independent reader sees it, one line per field and record.

F <name> <type> <length> <decimals>
R <deleted 0|1> <value> ... where a value is "-" for none, text as cp1252 hex,
dates as yyyymmdd, logicals as T/F and numbers in repr form.
"""
import datetime
import sys

from dbfread import DBF


def show(value):
    if value is None:
        return "-"
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, str):
        return "x" + value.encode("cp1252").hex()
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    return repr(value)


def main(path):
    table = DBF(path, encoding="cp1252", load=True)
    for f in table.fields:
        print("F", f.name, f.type, f.length, f.decimal_count)
    rows = [(0, r) for r in table.records] + [(1, r) for r in table.deleted]
    for deleted, record in rows:
        print("R", deleted, " ".join(show(v) for v in record.values()))


if __name__ == "__main__":
    main(sys.argv[1])
