/*
 * Looks up one named part in a multipart/form-data body and checks the file name and content that
 * CRtHttpUploadFileInfo::Find hands back. A single shared body serves most of the cases, which
 * vary the content type, the field name and the end of the body.
 */
#include "platform/network/RtHttpUploadFileInfo.h"

#include <gtest/gtest.h>

TEST(RtHttpUploadFileInfoTest, FindsThePartOfTheField) {
  const std::string body =
      "--B\r\nContent-Disposition: form-data; name=\"other\"\r\n\r\nx\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"/home/u/a.txt\"\r\n\r\nline\r\n--B\r\n\r\n"
      "--B--\r\n";
  // The file name loses its folder: "/home/u/a.txt" gives "a.txt". The body cut before its closing
  // "--B--" still yields "other", since the next "--B" ends that part; a part with no boundary
  // after it fails.
  struct Case {
    const char* contentType;
    std::string body;
    const char* name;
    RtResult result;
    const char* fileName;
    const char* content;
  } cases[] = {
      {"multipart/form-data; boundary=B", body, "upload", RT_OK, "a.txt", "line"},
      {"Multipart/Form-Data; boundary=\"B\"; charset=x", body, "UPLOAD", RT_OK, "a.txt", "line"},
      {"multipart/form-data; boundary=B", body, "other", RT_OK, "", "x"},  // no file name: content only
      {"multipart/form-data; boundary=B", body, "missing", RT_ERROR_FAILURE, "", ""},
      {"multipart/form-data; boundary=B", body.substr(0, body.find("\r\n--B--")), "other", RT_OK, "", "x"},
      {"multipart/form-data; boundary=B",
       "--B\r\nContent-Disposition: form-data; name=\"upload\"\r\n\r\nno end", "upload", RT_ERROR_FAILURE, "", ""},
      {"multipart/form-data", body, "upload", RT_ERROR_FAILURE, "", ""},
      {"text/plain", body, "upload", RT_ERROR_FAILURE, "", ""},
      {"multipart/form-data; boundary=\"B", body, "upload", RT_ERROR_FAILURE, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contentType) + " " + c.name);
    CRtString fileName;
    CRtString content;
    EXPECT_EQ(c.result, CRtHttpUploadFileInfo::Find(c.contentType, c.body, c.name, fileName, content));
    // Checked after failures too: both outputs must then be empty.
    EXPECT_EQ(c.fileName, fileName);
    EXPECT_EQ(c.content, content);
  }
}
