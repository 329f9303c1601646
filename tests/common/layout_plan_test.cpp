// The unrolled plan against the walker: every layout of the programs, and a
// few that reach the corners of the plan (nested repeats, the colon, the
// scale factor across reversion, the most steps a plan holds), run both ways
// with the same values, must write the same records and read the same values
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout_walker.h"
#include "test_support.h"

namespace ssi {
namespace {

const char *const program_layouts[] = {
    // The generator's.
    "(I2.2)",
    "(A80)",
    "('SOURCE 1',/, 'FORCe PLANE POSItion',i4)",
    "('ALGO')",
    "(a)",
    "('FREQUENCE DE ',F12.5,' A ',F12.5,' PAS ',F12.5)",
    "('FREQUENCE ',I8,/,(6f12.5))",
    "(i2.2)",
    "(A)",
    "(' *** STOP/IELEMG *****'/ ' IL Y A AU MOINS UN GROUPE VIDE '/, ' NB GROUPE = ',I7,'GROUPE "
    "MAX = ',I7)",
    "(BN,I20.0)",
    "(BN,E20.0)",
    "(6(1X,1pe12.5))",
    "('FLUI ',F13.5,' BEM')",
    "(I5,3E15.6)",
    "('FIN')",
    "('GROUPE ',10i4)",
    "('MODE ',I7)",
    "((I5,3E15.6),/,'FIN')",
    "('TOUS',5X,3E15.6,/,'FIN')",
    "('GROUPE ',i4,/,a)",
    "('FINC',/,'EOF')",
    "( '* Chargement des fonctions de Green ',/, '* ----------------------------------',/, 'SOLG5 "
    "Z0 ',F12.5,2x,a5,/, 'LIRE ',a70)",
    "( '*',/, '* Calcul dans le sol ',/, '* -------------------',/, '* Calcul des fonctions de "
    "Green',/, '*',/, 'EXEC SPFR ',/, '*')",
    "( '*',/, '* Chargement du domaine ',i4,/, '* ---------------------------',/, 'DOMAINE ',i4,/, "
    "'*')",
    "( '*',/, '* Definition des champs incidents ',/, '* --------------------------------',/, "
    "'INCI ',i3)",
    "( '* Calcul des champs incidents ',/, '* --------------------------------',/, 'EXEC INCI',/, "
    "'*')",
    "( '*',/, '* Nom generique des fichiers VELK',/, '* --------------------------------',/, "
    "'GENER ',a,/, '*',/, '* Debut du menu DATA',/, '* ------------------',/, 'DATA',/, '*',/, '* "
    "Titre de l etude',/, '*-----------------',/, 'TITRE ',/,a,/, '*',/, '* Lecture du "
    "maillage',/, '*--------------------',/, 'MVOL ',a,/, '*',/, '* Definition du groupe lie a la "
    "structure',/, '*----------------------------------------',/, 'GROUP ',/,      (I4,' VOLUME "
    "',/, 'FIN '))",
    "('FING ',/, '*',/, '* Definition des modes',/, '*---------------------',/, 'CHAMP ',/, 'LIRE "
    "',a,/, '*')",
    "( '* Parametres d integration',/, '*-------------------------',/, '*',/, 'INTEGRATION RECT 6 "
    "8 TRIANGLE 12 12',/, '*',/, '* Plage de frequence VELK',/, '*-------------------------',/, "
    "'*')",
    "('FREQUENCE DE ',(F12.5),' A ',(F12.5),' PAS ',(F12.5),/, '*')",
    "( '* Definition du sous-domaine ',i4,/, '*----------------------------',/, '*',/, 'SDOMAINE "
    "',i4,' GROUPE ',(10i4) )",
    "(a80)",
    "('CONTROLE',I8,/,(3f12.5))",
    "('FINS ',/, '*')",
    "( '* Fin du menu DATA',/, '*-----------------',/, '*',/, 'FIND',/,80('*'),/, '*',/, '* Debut "
    "de l execution',/, '*---------------------',/, '*')",
    "( 'PLANE SV 1. ',/,F12.5,F12.5,F12.5,/, 'PLANE SH 1. ',/,F12.5,F12.5,F12.5,/, 'PLANE P 1.  "
    "',/,F12.5,F12.5,F12.5)",
    "('SOURCE ',F12.5,F12.5,F12.5,/                          ,F12.5,F12.5,F12.5)",
    "( 'DPLANE SV 1. Z0 ',F12.5,/,'0. 0. 1.',/, 'DPLANE SH 1. Z0 ',F12.5,/,'0. 0. 1.',/, 'DPLANE P "
    "1. Z0 ',F12.5,/,'0. 0. 1.')",
    "( 'PLANE SV 1. ',/,'0. 0. 1.',/, 'PLANE SH 1. ',/,'0. 0. 1.',/, 'PLANE P 1. ',/,'0. 0. 1.')",
    "( '* Calcul des champs incidents ondes planes ',/, '* "
    "----------------------------------------',/, 'EXEC SPEC',/, '*')",
    "('EXEC CONTROLE UI',/, '*')",
    "('SOURCE ',F12.5,F12.5,F12.5,/ '1.')",
    "( '*',/, '* Chargement du domaine structure ',/, '* --------------------------------',/, '* "
    "Matrice de masse, rigidite et chargement',/, '* ----------------------------------------',/, "
    "'*',/, 'EXTERIEUR',/, 'LIRE ',a)",
    "('LIRE ',a)",
    "( 'FINE ',/, '*')",
    "('RFIC ',2f8.1)",
    "( '* Boucle sur les frequences ',/, '* --------------------------',/, 'DOFR TOUTES SAVE MVFD "
    "TOT UI TUI IMPD FORCE SOLG5',/, '*',/, '*')",
    "( '* Boucle sur les frequences ',/, '* --------------------------',/, 'DOFR TOUTES SAVE MVFD "
    "TOT UI TUI IMPD FORCE',/, '*',/, '*')",
    "( '* Calcul des impedances et des force induites',/, '*',/, 'EXEC UGTG UD0 CHAMP IMPEDANCE "
    "FORCE ',a21,/, '*')",
    "( '* Calcul des impedances et des force induites',/, '*',/, 'EXEC UGTG IMPEDANCE FORCE "
    "',a21,/, '*')",
    "( '* Resolution du probleme d interaction ',/, '* -------------------------------------',/, "
    "'EXEC GLOBAL',/, '*')",
    "( '* Synthese des champs dans le domaine ',i4,/, '* --------------------------------',/, "
    "'DOMAINE ',i4,/, 'EXEC DIFFRACTE UTOT TTOT',/, '*')",
    "('EXEC CONTROLE UTOT TTOT NOGEO',/, '*')",
    "( '* Fin de la boucle sur les frequences ',/, '* ------------------------------------',/, "
    "'ENDF',/, '*',/, '* Post-traitement ',/, '* ----------------',/, '*',/, 'DOMAINE 0',/, '*')",
    "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, 'FICH "
    "',a,a5,/, 'IMPDC ',/,'FREQ TOUTES',/,'CHPU TOUS',/,'CHPT TOUS',/, 'FINP',/, '*')",
    "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, 'FICH "
    "',a,/, 'FORCE ',/,'FREQ TOUTES',/,'TUDM TOUS',/,'UI TOUS',/, 'FINP',/, '*')",
    "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'SIGNAL DIRAC DEPL',/, 'DOMAINE "
    "',i4,/, 'POST',/, 'LIRE ',a,/, 'FINP')",
    "( '* Fin de l execution ',/, '* -------------------',/, 'FIN')",
    "('CRAIG',2X,2I5,' AMORTISSEMENT ')",
    "('CRAIG',2X,2I5)",
    "(5e18.10)",
    "('*',/, 'SIGNAL DIRAC DEPL',/, 'DOMAINE ',i2,/, 'POST',/, 'SPEC NF= ',I5,' FMAX= ',F12.5)",
    "( 'FICH ',(a),/, 'CUI FLTI',/, 'FREQ TOUTES',/, 'CHAMP DE ',i2,' A ',i2,' PAS 1',/, 'POINTS "
    "DE 1 A 1 PAS 1',/, 'DDL TOUS',/, '*')",
    "('FINS',/,'FINP',/,'*')",
    "('FINT',/,'FINP',/,'*')",
    "('FORC',2X,I5)",
    "(I5,e15.6)",
    "('FIN MODE ',I5)",
    "('*',/, 'SIGNAL DIRAC',/, 'DOMAINE ',i2,/, 'POST',/, 'SPEC NF= ',I5,' FMAX= ',F12.5)",
    "('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
    "'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*')",
    "('FICH ',(a),/, 'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI "
    "',I4,/, '*')",
    "(5i5)",
    "('FREQ')",
    "('TEMP')",
    "(3e15.6)",
    "('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, 'TIME NT= ',I5,' TMAX= ',F12.5)",
    "('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, 'SPEC NF= ',I5,' FMAX= ',F12.5)",
    "('*',/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
    "'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE VITESSE',/, 'FREQ "
    "TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, 'MVFD "
    "LEGENDE ACCELERATION',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS "
    "1',/, '*')",
    "('FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI "
    "',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
    "'UI ',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, 'FREQ TOUTES',/, 'TUDM DE 1 "
    "A ',I7,/, 'UI ',I4,/,'*')",
    "('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
    "'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE VITESSE',/, 'FREQ "
    "TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE "
    "ACCELERATION',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*')",
    "( 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'CHAMP DE ',i4,' A ',i4,' "
    "PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL "
    "LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A "
    "',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE ACCELERATIONS',/, 'FREQ "
    "TOUTES',/, 'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL "
    "TOUS',/, '*')",
    "('*',/, 'FICH ',(a),/, 'CTOT LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, 'POINTS "
    "DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CTOT LEGENDE VITESSES',/, "
    "'FREQ TOUTES',/, 'CHAMP ',I4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, "
    "'FICH ',(a),/, 'CTOT LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, 'POINTS DE "
    "',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')",
    "( 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'CHAMP "
    "',i4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL "
    "LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'CHAMP ',i4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL "
    "TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP "
    "',i4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')",
    "('*',/, 'DOMAINE 2',/, 'POST',/, 'TIME NT= ',I5,' TMAX= ',F12.5)",
    "('*',/, 'DOMAINE 2',/, 'POST',/, 'SPEC NF= ',I5,' FMAX= ',F12.5)",
    "('COUPLAGE VELK MURVE',/,2I6,/,'(3E15.6)')",
    "(8i5,5X,'GR',I5)",
    "(20i5,5X,'GR',I5)",
    "('TABU ',I5,1x,a4,1x,'MULT',/,(3E15.6))",
    // The post-processor's.
    "(//,(4e15.6))",
    "(//,(2e15.6))",
    "('.',i2.2)",
    "('CHAR',2I4,/,(3E15.6))",
    "(6(1pe12.5))",
    "(i6,/,6(1pe12.5))",
    // The transform's report and stops.
    "(' *** STOP *** (SECOND)'/      I10,' N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5'//)",
    "(' *** STOP *** (SECOND)'/ ' PLUS DE',I10,'  FACTEURS'/ ' IL FAUT AUGMENTER MAXFAC'//)",
    "( //  ' MULTIPLICATEURS DE NT'/ ' ====================='/      T10,'NT =',I5,' "
    "=',(T24,20(I2:' *')))",
    "(//)",
    // The fatal stop's frame.
    "(80('*'),/,a,/,80('*'))",
};

const char *const corner_layouts[] = {
    "(2(I1,2(I2)))",           "(I1,2(I2))",
    "('A',I2,'B',I2,'C')",     "(3(I2,:,'x'),2X,/)",
    "(1P,E12.5,(0P,E12.5))",   "(E12.5,(I5,1P))",
    "(I3,(2P,E12.5),(I5,1P))", "('a',:,'b')",
    "(a4,'|',a4,'|',2X)",      "('abcdef',T3,'X',T9,I2)",
    "(512('ab',/))",
};

// A context that only lets the walker run; it counts the ends of the layout
// and ends the walk at the `last_end`-th.
struct WalkOnly {
  int ends = 0;
  int last_end = 1 << 30;
  void text(std::string_view) {}
  void skip(int) {}
  void tab(int) {}
  bool next_record() { return true; }
  void colon() {}
  bool revert() { return ++ends < last_end; }
};

// The values that a run through the whole layout and a run from its
// reversion point take. A layout with no data descriptor after its reversion
// point takes no more values than its first run.
struct ValuesPerRun {
  int first = 0;
  int again = 0;
};

ValuesPerRun values_per_run(const Layout &layout) {
  ValuesPerRun counts;
  if (layout.reversion() < 0) {
    return counts;
  }
  const bool data_again = std::any_of(layout.ops().begin() + layout.reversion(), layout.ops().end(),
                                      [](const LayoutOp &op) { return op.kind == OpKind::data; });
  WalkOnly context{.last_end = data_again ? 2 : 1};
  detail::LayoutWalker walker(layout);
  while (walker.next(context, true) != nullptr) {
    ++(context.ends == 0 ? counts.first : counts.again);
  }
  return counts;
}

// The letters of the data descriptors that `count` values meet.
std::string letters(const Layout &layout, int count) {
  WalkOnly context;
  detail::LayoutWalker walker(layout);
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += walker.next(context, true)->letter;
  }
  return result;
}

// Values of the kinds the descriptors take, some too wide for their field.
std::vector<detail::OutItem> sample_values(std::string_view letters) {
  static const std::int64_t integers[] = {7, -42, 0, 12345, -99999, 2000000000};
  static const double reals[] = {1.0, -2.5, 0.0, 123.456, -1.0e-5, 6.02e23};
  static const char *const texts[] = {"ab", "abcdefghij", "", "generic name"};
  std::vector<detail::OutItem> values;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
    case 'I':
      values.push_back(detail::out_item(integers[i % std::size(integers)]));
      break;
    case 'A':
      values.push_back(detail::out_item(texts[i % std::size(texts)]));
      break;
    default:
      values.push_back(detail::out_item(reals[i % std::size(reals)]));
    }
  }
  return values;
}

std::string written(const Layout &layout, std::span<const detail::OutItem> values) {
  return testing::written([&](int unit) { detail::write_statement(unit, layout, values); });
}

// What one read statement gives: its outcome and the variables, printed.
std::string read_back(const std::string &records, const Layout &layout, std::string_view letters) {
  std::vector<std::int64_t> integers(letters.size(), -1);
  std::vector<double> reals(letters.size(), -1.0);
  std::vector<FixedString<12>> texts(letters.size());
  std::vector<detail::InItem> variables;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
    case 'I':
      variables.push_back(detail::in_item(integers[i]));
      break;
    case 'A':
      variables.push_back(detail::in_item(texts[i]));
      break;
    default:
      variables.push_back(detail::in_item(reals[i]));
    }
  }
  constexpr int scratch = 94;
  testing::write_file("plan_in.txt", records);
  open_unit(scratch, "plan_in.txt", OpenFor::reading);
  const IoStatus status = detail::read_statement(scratch, layout, variables);
  close_unit(scratch);
  std::string result = "status " + std::to_string(static_cast<int>(status));
  for (std::size_t i = 0; i < letters.size(); ++i) {
    result += " | ";
    if (letters[i] == 'I') {
      result += std::to_string(integers[i]);
    } else if (letters[i] == 'A') {
      result.append(texts[i].view());
    } else {
      char digits[32];
      result.append(digits, std::to_chars(digits, digits + sizeof digits, reals[i]).ptr);
    }
  }
  return result;
}

// Runs the layout from its plan and by the walker with every count of values
// from none up to one past two reversions.
void expect_plan_runs_as_walker(const char *text) {
  const Layout planned(text, Unrolling::allowed);
  const Layout walked(text, Unrolling::never);
  const ValuesPerRun runs = values_per_run(walked);
  const int most = runs.again == 0 ? runs.first : runs.first + 2 * runs.again + 1;
  for (int count = 0; count <= most; ++count) {
    const std::string kinds = letters(walked, count);
    const std::vector<detail::OutItem> values = sample_values(kinds);
    const std::string expected = written(walked, values);
    const std::string records = written(planned, values);
    const std::string read = read_back(expected, planned, kinds);
    const std::string walked_read = read_back(expected, walked, kinds);
    EXPECT_EQ(records, expected) << "layout " << text << " with " << count << " values";
    EXPECT_EQ(read, walked_read) << "layout " << text << " with " << count << " values, from:\n"
                                 << expected << "|end";
    if (records != expected || read != walked_read) {
      return; // the first count that differs tells enough
    }
  }
}

TEST(PlanAndWalker, EveryLayoutOfThePrograms) {
  for (const char *text : program_layouts) {
    expect_plan_runs_as_walker(text);
    // Only a value-dependent width keeps a layout of the programs off its plan.
    const Layout layout(text);
    bool fixed_columns = true;
    for (const LayoutOp &op : layout.ops()) {
      fixed_columns = fixed_columns && !(op.kind == OpKind::data && !op.has_width);
    }
    EXPECT_EQ(layout.plan().empty(), !fixed_columns) << "layout " << text;
  }
}

TEST(PlanAndWalker, CornersOfThePlan) {
  for (const char *text : corner_layouts) {
    expect_plan_runs_as_walker(text);
  }
}

} // namespace
} // namespace ssi
