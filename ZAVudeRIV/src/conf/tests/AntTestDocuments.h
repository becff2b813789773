/*
 * Builds a small PDF in memory, objects first and then the cross-reference table with their byte
 * offsets, so tests need no sample file.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A PDF of plain pages, each a filled square of another grey.
inline std::string MakePdf(int aPages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < aPages; ++i) {
    // Objects 1 and 2 are the catalogue and the page tree, so page i takes number 3 + 2i and its
    // content the next: the second page is 5 and 6.
    const int page = 3 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    const std::string stream = std::to_string(0.2 * (i + 1)) + " g 20 20 100 60 re f";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 160 90] /Contents " + std::to_string(content) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(aPages) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // A table entry must be exactly 20 bytes, hence the space before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}
