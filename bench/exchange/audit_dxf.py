"""Opens DXF files with ezdxf, runs its audit and prints what it finds.

Usage: /usr/bin/python3 audit_dxf.py FILE...
Exit status 1 when a file cannot be read or its audit reports errors.
"""
import sys

import ezdxf


def audit(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # a reader failure is a failed check
        print(f"{path}: cannot be read: {e}")
        return False
    auditor = doc.audit()
    msp = doc.modelspace()
    counts = {}
    for e in msp:
        counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
    layers = sorted(layer.dxf.name for layer in doc.layers)
    print(f"{path}: version {doc.dxfversion}, encoding {doc.encoding}")
    print(f"  layers: {', '.join(layers)}")
    print(f"  entities: {', '.join(f'{k} {v}' for k, v in sorted(counts.items()))}")
    print(f"  audit: {len(auditor.errors)} errors, {len(auditor.fixes)} fixes")
    for err in auditor.errors:
        print(f"    error {err.code}: {err.message}")
    for fix in auditor.fixes:
        print(f"    fix {fix.code}: {fix.message}")
    texts = [t.dxf.text for t in msp.query("TEXT")]
    if texts:
        print(f"  texts: {texts}")
    return not auditor.has_errors


ok = all([audit(p) for p in sys.argv[1:]])
sys.exit(0 if ok else 1)
