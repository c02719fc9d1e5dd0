// Lists of strings with an object per string: TStrings, the interface every
// item list of the VCL offers (combo box items, memo lines, radio group
// items), and TStringList, the list kept in memory.
//
// Strings are Windows-1252. Text joins the strings with CR LF after each
// one; assigning Text splits at CR LF, CR or LF. Files are read as bytes
// and written with CR LF line ends, as a new file that replaces the old
// one (temporary file and rename); names are program paths
// (util::ProgramPath).
//
// Index errors raise EStringListError "List index out of bounds (n)".
// Threads: one thread at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Property.h"
#include "platform/vcl/TObject.h"

namespace kovren::vcl {

class TStream;

class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
 public:
  TStrings();
  ~TStrings() override;
  std::string ClassName() const override { return "TStrings"; }

  ComputedProperty<int> Count;  // read-only
  IndexedRWProperty<std::string, int> Strings;
  IndexedRWProperty<TObject*, int> Objects;
  ComputedProperty<std::string> Text;
  // Comma-separated, strings with blanks, commas or quotes in double quotes.
  ComputedProperty<std::string> CommaText;
  // Separated by Delimiter, quoted with QuoteChar where needed.
  ComputedProperty<std::string> DelimitedText;
  Property<char> Delimiter{','};
  Property<char> QuoteChar{'"'};
  // False (the default): blanks separate DelimitedText items too, unless
  // quoted; true: only Delimiter does.
  Property<bool> StrictDelimiter{false};
  Property<char> NameValueSeparator{'='};
  // "name=value" strings: Names[i] is the name of string i, Values[name] the
  // value of the first string with that name (assigning "" deletes it).
  IndexedProperty<std::string, int> Names;
  IndexedRWProperty<std::string, std::string> Values;
  IndexedRWProperty<std::string, int> ValueFromIndex;

  // `List[i]` as Strings[i].
  IndexedRWProperty<std::string, int>::Ref operator[](int i) { return Strings[i]; }

  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  void Append(const std::string& S) { Add(S); }
  void AddStrings(TStrings* Source);
  virtual void Clear() = 0;
  virtual void Delete(int Index) = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  // Index of the first equal string (without regard to case), -1 when none.
  virtual int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;
  int IndexOfObject(TObject* AObject) const;
  bool Equals(TStrings* Other) const;

  // Nested calls; the list tells its users once when the outermost ends.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // EFOpenError when the file cannot be read, EFCreateError when it cannot
  // be written.
  virtual void LoadFromFile(const std::string& FileName);
  virtual void SaveToFile(const std::string& FileName) const;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

  void Assign(TPersistent* Source) override;

 protected:
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  virtual int GetCount() const = 0;
  virtual void SetTextStr(const std::string& Value);
  virtual std::string GetTextStr() const;
  // Told when BeginUpdate starts or EndUpdate ends the outermost update.
  virtual void SetUpdateState(bool Updating);
  // Compares two strings as the list does (without regard to case).
  virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
  [[noreturn]] void Error(int Index) const;
  void CheckIndex(int Index, bool allowEnd = false) const;

 private:
  std::string GetDelimitedText(char delimiter, bool strict) const;
  void SetDelimitedText(const std::string& value, char delimiter, bool strict);
  std::string GetValue(const std::string& name) const;
  void SetValue(const std::string& name, const std::string& value);
  int updateCount_ = 0;
};

class TStringList : public TStrings {
 public:
  TStringList();
  ~TStringList() override;
  std::string ClassName() const override { return "TStringList"; }

  // Sorted lists keep their order on Add (Insert raises EStringListError
  // "Operation not allowed on sorted list"); Duplicates applies to them.
  ComputedProperty<bool> Sorted;
  Property<TDuplicates> Duplicates{dupIgnore};
  ComputedProperty<bool> CaseSensitive;
  // The list deletes its objects when strings are deleted or it is freed.
  Property<bool> OwnsObjects{false};
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int Index) override;
  void Insert(int Index, const std::string& S) override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const std::string& S) const override;
  // Binary search of a sorted list: true when found; Index is the position
  // of the string or where it would be inserted.
  bool Find(const std::string& S, int& Index) const;
  virtual void Sort();
  void CustomSort(const std::function<int(TStringList*, int, int)>& Compare);

 protected:
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const std::string& S1, const std::string& S2) const override;
  virtual void Changed();
  virtual void Changing();
  void InsertItem(int Index, const std::string& S, TObject* AObject);

 private:
  struct Item {
    std::string s;
    TObject* obj = nullptr;
  };
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

}  // namespace kovren::vcl
