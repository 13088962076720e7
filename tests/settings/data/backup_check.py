#!/usr/bin/env python3
"""Opens a backup archive independently of the program and checks its format.

usage: backup_check.py FILE PASSPHRASE EXPECTED_KEY_BASE64
Prints nothing and exits 0 when the archive is sound, else prints the fault."""
import base64
import hashlib
import hmac
import json
import sys
import zipfile

from cryptography.hazmat.primitives.ciphers.aead import AESGCM


def fail(message):
    print(message)
    sys.exit(1)


def main():
    path, passphrase, expected_key = sys.argv[1], sys.argv[2], base64.b64decode(sys.argv[3])
    with zipfile.ZipFile(path) as archive:
        if archive.testzip() is not None:
            fail("bad entry checksum")
        names = archive.namelist()
        if names[-1] != "manifest.json":
            fail("manifest is not the last entry: %r" % names)
        boxes = names[:-1]
        if not boxes or boxes != sorted(boxes) or not all(n.startswith("hive/") and n.endswith(".hive") for n in boxes):
            fail("box entries not sorted hive/*.hive: %r" % boxes)
        manifest = json.loads(archive.read("manifest.json").decode("utf-8"), object_pairs_hook=list)
        keys = [k for k, _ in manifest]
        if keys != ["version", "app", "createdAt", "kdf", "wrappedKey", "files", "filesMacB64"]:
            fail("manifest keys %r" % keys)
        m = {k: v for k, v in manifest}
        if m["version"] != 1 or m["app"] != "veskar" or not m["createdAt"].endswith("Z"):
            fail("manifest constants")
        kdf = dict(m["kdf"])
        if [k for k, _ in m["kdf"]] != ["algorithm", "iterations", "saltB64"] or kdf["algorithm"] != "pbkdf2-hmac-sha256":
            fail("kdf %r" % m["kdf"])
        wrapped = dict(m["wrappedKey"])
        if [k for k, _ in m["wrappedKey"]] != ["algorithm", "nonceB64", "cipherTextB64", "macB64"] \
                or wrapped["algorithm"] != "aes-256-gcm":
            fail("wrappedKey %r" % m["wrappedKey"])
        salt = base64.b64decode(kdf["saltB64"], validate=True)
        nonce = base64.b64decode(wrapped["nonceB64"], validate=True)
        cipher = base64.b64decode(wrapped["cipherTextB64"], validate=True)
        tag = base64.b64decode(wrapped["macB64"], validate=True)
        if (len(salt), len(nonce), len(cipher), len(tag)) != (16, 12, 32, 16):
            fail("lengths %r" % ((len(salt), len(nonce), len(cipher), len(tag)),))
        listed = []
        list_text = ""
        for entry in m["files"]:
            if [k for k, _ in entry] != ["name", "size", "sha256"]:
                fail("file entry keys %r" % entry)
            e = dict(entry)
            data = archive.read("hive/" + e["name"])
            if e["size"] != len(data) or e["sha256"] != hashlib.sha256(data).hexdigest():
                fail("size or digest of %s" % e["name"])
            listed.append("hive/" + e["name"])
            list_text += "%s\n%d\n%s\n" % (e["name"], e["size"], e["sha256"])
        if listed != boxes:
            fail("files list %r differs from the entries %r" % (listed, boxes))
        kek = hashlib.pbkdf2_hmac("sha256", passphrase.encode("utf-8"), salt, kdf["iterations"], 32)
        key = AESGCM(kek).decrypt(nonce, cipher + tag, None)
        list_key = hmac.new(kek, b"veskar backup file list", hashlib.sha256).digest()
        code = hmac.new(list_key, list_text.encode("utf-8"), hashlib.sha256).digest()
        if base64.b64decode(m["filesMacB64"], validate=True) != code:
            fail("the file list code does not match")
        if key != expected_key:
            fail("the opened key is not the store key")


main()
