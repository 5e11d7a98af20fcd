"""A PE image's headers as the build's checks read them: its data directories
and where an RVA lies in the file."""
import struct

EXPORT, IMPORT, LOAD_CONFIG, DELAY_IMPORT = 0, 1, 10, 13


class Image:
    def __init__(self, path):
        self.data = bytearray(open(path, "rb").read())
        d = self.data
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path} is not a PE image")
        count = struct.unpack_from("<H", d, pe + 6)[0]
        opt_size = struct.unpack_from("<H", d, pe + 20)[0]
        self.opt = pe + 24
        self.pe32plus = struct.unpack_from("<H", d, self.opt)[0] == 0x20B
        self.dirs = self.opt + (112 if self.pe32plus else 96)
        self.sections = []
        for i in range(count):
            s = self.opt + opt_size + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", d, s + 8)
            self.sections.append((va, max(vsize, rawsize), raw))

    def image_base(self):
        return struct.unpack_from("<Q" if self.pe32plus else "<I", self.data,
                                  self.opt + (24 if self.pe32plus else 28))[0]

    def directory_entry(self, index):
        """The file offset of a data directory's (RVA, size) pair."""
        return self.dirs + 8 * index

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directory_entry(index))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def name_at(self, rva):
        o = self.offset(rva)
        return self.data[o:self.data.index(b"\0", o)].decode("ascii")
