#!/usr/bin/python3
"""Lists a PDF's characters in the order its pages draw them, with their fonts and widths.

Usage: pdf_chars.py FILE.pdf
Prints "page HEIGHT" before each page's characters, then one "char CODEPOINT FONT WIDTH X
BASELINE SIZE" line per character (code point in hexadecimal; sizes in points, the baseline's
from the page's top edge, SIZE the font's em height). No layout analysis: the characters come in
the order of the page's text operators.
"""
import sys

from pdfminer.converter import PDFPageAggregator
from pdfminer.layout import LTChar
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage

manager = PDFResourceManager()
device = PDFPageAggregator(manager, laparams=None)
interpreter = PDFPageInterpreter(manager, device)
out = []
with open(sys.argv[1], "rb") as pdf:
    for page in PDFPage.get_pages(pdf):
        interpreter.process_page(page)
        layout = device.get_result()
        out.append("page %.2f" % layout.height)
        for item in layout:
            if isinstance(item, LTChar):
                text = item.get_text()
                code = ord(text[0]) if len(text) == 1 else 0xFFFD
                out.append(
                    "char %x %s %.3f %.3f %.3f %.3f"
                    % (code, item.fontname, item.width, item.x0,
                       layout.height - item.matrix[5], item.matrix[3]))
print("\n".join(out))
