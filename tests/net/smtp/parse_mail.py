#!/usr/bin/python3
"""Reads a stored message with Python's email package and prints what the tests
compare, as JSON: the headers (decoded), the parts with their type, file name and
transfer encoding, and the decoded body of each part (text as text, other parts
written to OUTDIR/partN and named by path)."""
import email
import email.header
import email.policy
import json
import os
import sys


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value))) if value is not None else None


def main():
    path, outdir = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.compat32)
    result = {"headers": {}, "header_counts": {}, "parts": [], "defects": [str(d) for d in msg.defects]}
    for key in set(k.lower() for k in msg.keys()):
        values = msg.get_all(key)
        result["headers"][key] = decoded(values[0])
        result["header_counts"][key] = len(values)
    for index, part in enumerate(msg.walk()):
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        info = {
            "type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "encoding": part.get("Content-Transfer-Encoding"),
            "description": decoded(part.get("Content-Description")),
            "disposition": part.get_content_disposition(),
        }
        if part.get_content_maintype() == "text" and part.get_filename() is None:
            info["text"] = payload.decode(part.get_content_charset() or "us-ascii", "replace")
        else:
            out = os.path.join(outdir, "part%d" % index)
            with open(out, "wb") as f:
                f.write(payload)
            info["file"] = out
        result["parts"].append(info)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
