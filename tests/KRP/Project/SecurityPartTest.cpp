/*
 * Checks the digest text computed over a project's part files and the record that stores it. The
 * digest tests write raw bytes into the directory and recompute the text after each change, once
 * side by side with the download package. The record tests go through `SaveSecur` and
 * `GetAuthString`; the latter returns the stored text and, on the way, fills the program passwords
 * and `m_ProjPullNot`. An empty text is its sign of failure.
 */
#include "Interface/ProjectParts.h"
#include "KREditor/Online/DownloadPackage.h"
#include "PartTestSupport.h"

namespace krtest::security_part_test {
namespace {

class SecurityPartTest : public PartTest {
protected:
    // Writes the bytes as given, without packing, so the expected digests can be worked out from
    // the literal content.
    void Put(const char* name, const std::string& bytes) { WriteFileBytes(File(name), bytes); }
    CString Digest() { return records.CalcAuthString(File("P.KRProj"), m_dir.Path()); }
};

// What an empty part adds to the text when its hash starts from the zeroed state; all 32 digits
// appear, as no byte is below 0x10.
const std::string kZeroStateEmpty = "b0e641c998cc3eae6fa2f8726d98cddd";

TEST_F(SecurityPartTest, DigestTextReusesTheContextFromItsZeroedState)
{
    // Standard MD5 of the first file, each byte in hexadecimal without its leading zero.
    Put("P.KRProj", "abc");
    const CString withAbc = Digest();
    // The second byte, 01, is written as "1", so 32 digits shrink to 31; what follows belongs to
    // the later parts.
    EXPECT_EQ(withAbc.Left(31), CString("90150983cd24fb0d6963f7d28e17f72"));

    // A later file starts from the zero state MD5Final leaves.
    Put("P.KRProj", "");
    Put("PLC.dev", "abc");
    // The empty first file takes 29 characters, since its bytes 00, 04 and 09 lose a digit each.
    // The text of "PLC.dev" therefore starts at 29, and is 31 long because one of its bytes is
    // below 0x10.
    EXPECT_EQ(Digest().Mid(29, 31), CString("c974bc19183bcf1b909e7f7ea1e8fbb"));

    // Five empty parts; a missing part counts as an empty one.
    for (const char* part : {"PLC.dev", "VariMem.aoc", "Task.Info", "Modbus.prot"})
        Put(part, "");
    // Five parts give four pieces, 29 + 3 * 32 = 125 characters. Only the first piece is the
    // standard MD5 of empty input.
    const std::string fiveEmpty = "d41d8cd98f0b24e980998ecf8427e" + kZeroStateEmpty + kZeroStateEmpty + kZeroStateEmpty;
    EXPECT_EQ(Digest().Std(), fiveEmpty);
    kr::RemoveFile(File("Task.Info"));
    EXPECT_EQ(Digest().Std(), fiveEmpty);

    // "Modbus.prot" is hashed but takes no part in the text; the other four do.
    Put("Modbus.prot", "changed");
    EXPECT_EQ(Digest().Std(), fiveEmpty);
    Put("VariMem.aoc", "x");
    EXPECT_NE(Digest().Std(), fiveEmpty);
}

// The project's own check and the download package the controller checks
// chain the same parts: a change to any of them moves both texts alike.
TEST_F(SecurityPartTest, TheDownloadPackageChainsTheSameParts)
{
    namespace parts = kr::parts;
    CDownloadPackage package(nullptr);
    const CString task = File(parts::FileName(parts::Task));
    // Recomputes from the files on each call, like `Digest()`. The directory needs its trailing
    // slash here, while `CalcAuthString` is given it without one.
    auto packageText = [&] { return package.MakeSecurAuth(m_dir.Path() + "/", task, File("P.KRProj")); };
    Put("P.KRProj", "project");
    for (const parts::PartFile& part : parts::kPartFiles)
        Put(part.File, part.Title);
    CString before = Digest();
    EXPECT_EQ(packageText(), before);
    // Parts are changed one after another and stay changed, so each step is compared with the text
    // of the step before.
    for (parts::Part part : parts::kDigestParts) {
        Put(parts::FileName(part), "changed");
        EXPECT_EQ(packageText(), Digest()) << parts::FileName(part);
        EXPECT_EQ(Digest() != before, part != parts::Modbus) << parts::FileName(part);
        // Without this update the `Modbus` step, which expects no change, would fail once another
        // part had changed.
        before = Digest();
    }
}

TEST_F(SecurityPartTest, WritesAndReadsTheRecord)
{
    records.m_DigestText = "90150983cd24fb0d6963f7d28e17f72";
    records.m_ProjPullNot = 1;
    const std::string text = RoundTrip(
        "Security.Auth", [](CProjectRecords& r, CString p) { return r.SaveSecur(p, 1); },
        [](CProjectRecords& r, CString p) {
            // The open compares the text; the save writes the one it computed.
            r.m_DigestText = r.GetAuthString(p);
            // `GetAuthString` has no status of its own, so an empty text is turned into the 0 that
            // marks a failed load.
            return r.m_DigestText.IsEmpty() ? 0 : 1;
        });
    ExpectGolden(text, "parts/Security.Auth.xml");

    TestRecords fresh(m_dir.Path());
    EXPECT_EQ(fresh.GetAuthString(File("Security.Auth.1")), records.m_DigestText);
    EXPECT_EQ(fresh.m_ProjPullNot, 1);
}

TEST_F(SecurityPartTest, ReadsADownloadCopyWithProgramPasswords)
{
    records.m_PasswordMap["KEEP"] = "old";
    WritePackedPart(File("Security.Auth"),
                    "<KRP><FileVer>0001</FileVer>"
                    "<Security><ProjVerify>first</ProjVerify><Other>x</Other><ProjVerify>second</ProjVerify></Security>"
                    "<SecurityProg><Prog>MAIN</Prog><bOK>1</bOK><SECU0>16961</SECU0><SECU1>0</SECU1>"
                    "<SECU2>0</SECU2><SECU3>0</SECU3></SecurityProg>"
                    "<SecurityProg><Prog>KEEP</Prog><SECU0>1684234849</SECU0></SecurityProg>"
                    "<SecurityProg><SECU0>90</SECU0></SecurityProg>"
                    "<ProjPullNot>1</ProjPullNot></KRP>");
    // With two `ProjVerify` elements the last one wins, and the unknown element between them is
    // skipped.
    EXPECT_EQ(records.GetAuthString(File("Security.Auth")), CString("second"));
    // Passwords are packed into integers, low byte first: 16961 is 0x4241, giving 0x41 "A" and
    // then 0x42 "B"; the zero bytes after them add nothing.
    EXPECT_EQ(records.m_PasswordMap["MAIN"], CString("AB"));
    EXPECT_EQ(records.m_PasswordMap["KEEP"], CString("old")) << "an entry already there is kept";
    EXPECT_EQ(records.m_PasswordMap[""], CString("Z")) << "no program name: stored under the empty name";
    EXPECT_EQ(records.m_ProjPullNot, 1);
}

TEST_F(SecurityPartTest, MissingOrDamagedRecordReadsAsNoDigest)
{
    EXPECT_EQ(records.GetAuthString(File("Security.Auth")), CString());
    EXPECT_EQ(boxes.Count(), 0u) << "a missing record is the open's business";

    boxes.Expect(IDOK);
    DamagePart(File("Security.Auth"),
               "<KRP><Security><ProjVerify>abc</ProjVerify></Security>"
               "<SecurityProg><Prog>MAIN</Prog><SECU0>65</SECU0></SecurityProg>"
               "<ProjPullNot>1</ProjPullNot></KRP>");
    // The same empty result as for a missing record; the box is what tells the two apart.
    EXPECT_EQ(records.GetAuthString(File("Security.Auth")), CString());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_NE(boxes.Last().text.find("Security.Auth"), std::string::npos);
    // The damaged body names a program and sets the flag, so both checks show that nothing is
    // applied from a rejected record.
    EXPECT_TRUE(records.m_PasswordMap.empty());
    EXPECT_EQ(records.m_ProjPullNot, 0);
}

} // namespace
} // namespace krtest::security_part_test
