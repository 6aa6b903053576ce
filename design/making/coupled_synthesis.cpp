#include "design/making/coupled_synthesis.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "circuit/band_pass_variable.h"
#include "design/making/meet_edges.h"
#include "design/values/requirement_check.h"
#include "engine/characteristic_function.h"
#include "platform/formatted_text.h"

namespace filtercalc {
namespace {

// Edge products that differ by less than this, relatively, are symmetric
// (as for the ladder).
constexpr double kSymmetryTolerance = 1e-9;

// The band-pass transformation of the entered edges (the header).
struct Band {
  BandEdges edges;
  double k;
  double centreHertz;
  double bandwidthHertz;
};

Band bandOf(const EnteredRequirement& entered) {
  const BandEdges edges = bandEdgesOf(entered);
  const EdgeMeetingBand band = edgeMeetingBand(edges);
  return {edges, band.k, std::sqrt(edges.cutoutMinusU * edges.cutoutPlusU),
          band.widthHertz / std::sqrt(band.k)};
}

CoupledSpec coupledSpecOf(const DesignRequest& request, const Band& band) {
  const EnteredRequirement& entered = request.requirement;
  CoupledSpec spec;
  spec.topology = *request.synthesis.coupled;
  spec.centreHertz = band.centreHertz;
  spec.bandwidthHertz = band.bandwidthHertz;
  spec.requirement = {band.edges, entered.rippleDb, entered.attenuationDb};
  spec.sourceOhms = entered.sourceOhms;
  spec.loadOhms = entered.loadOhms.value_or(entered.sourceOhms);
  spec.inductanceHenries = request.synthesis.inductanceHenries;
  // A capacitor under ten times the board's stray is no more buildable than
  // one under a picofarad: the stray is as large as a tenth of it.
  if (request.build.strayFarads) {
    spec.smallestCapacitorFarads = std::max(spec.smallestCapacitorFarads, 10.0 * *request.build.strayFarads);
  }
  return spec;
}

// The bands on which the prototype's extremes hold: its pass edge √k and
// stop edge 1/√k through the band-pass transformation.
BandEdges designBandsOf(const Band& band, double k) {
  const BandPassVariable x{band.centreHertz * band.centreHertz, band.bandwidthHertz};
  BandEdges b{};
  b.kind = FilterType::kBandPass;
  b.cutoutMinusU = x.hertzAt(-std::sqrt(k)), b.cutoutPlusU = x.hertzAt(std::sqrt(k));
  b.bottomMinusL = x.hertzAt(-1.0 / std::sqrt(k)), b.bottomPlusL = x.hertzAt(1.0 / std::sqrt(k));
  return b;
}

// The coupled design of one order, or its error.
CoupledOutcome designOfOrder(const PrototypeSpec& prototype, const CoupledSpec& spec, int order,
                             const PrototypeSource& source) {
  try {
    return designCoupledOrder(source(coupledPrototypeSpec(prototype, order)), spec);
  } catch (const DesignError& error) {
    return {std::nullopt, CoupledError{CoupledError::Reason::kPrototype, error.what(), std::nullopt,
                                       std::nullopt}};
  }
}

// The message of a form that cannot be made.
std::string failureOf(const CoupledError& error, Approximation approximation) {
  if (error.reason == CoupledError::Reason::kPrototype) {
    return "no " + std::string(approximationName(approximation)) + " design: " + error.message;
  }
  return error.message;
}

CoupledFormFigures figuresOf(const CoupledFigures& f) {
  return {f.pass, f.stop, f.edgeLossDb, f.meets};
}

CoupledOrigin originOf(const CoupledDesign& design, const CoupledSpec& spec) {
  const CoupledReport& r = design.report;
  CoupledOrigin o;
  o.structure = design.structure;
  o.inductanceHenries = r.inductanceHenries;
  o.inductanceGiven = r.inductanceChoice == InductanceChoice::kGiven;
  o.inductanceReason = inductanceReason(r.inductanceChoice, spec.sourceOhms, spec.loadOhms);
  o.lowestInductanceHenries = r.inductanceRange.lowest;
  o.highestInductanceHenries = r.inductanceRange.highest;
  o.coupling = r.coupling;
  o.narrowBandValues = r.narrowBandValues;
  o.narrowBand = figuresOf(r.narrowBand);
  o.corrected = figuresOf(r.corrected);
  o.correctionSteps = r.correctionSteps;
  o.continued = r.continued;
  o.smallestPracticalFarads = spec.smallestCapacitorFarads;
  for (const SmallCapacitor& c : r.smallCapacitors) {
    o.smallCapacitors.push_back({c.label, c.farads, c.liftingHenries});
  }
  return o;
}

// The band-pass ladder's order for the same request, where there is one.
std::optional<int> ladderOrderOf(const DesignRequest& request) {
  DesignRequest ladder = request;
  ladder.synthesis.coupled.reset();
  ladder.synthesis.inductanceHenries.reset();
  ladder.synthesis.order.reset();
  const MadeDesign made = synthesiseDesign(ladder);
  if (!made.design) return std::nullopt;
  return made.design->order;
}

// The one check (the header); the reason when it fails.
std::optional<std::string> verify(const FilterDesign& d, bool forced,
                                  const std::optional<DesignMargins>& margins) {
  const std::vector<double> values = d.circuit.values();
  if (margins) {
    Requirement own = d.requirement;
    own.edges = d.synthesis->designEdges;
    own.rippleDb = d.synthesis->designRippleDb;
    own.guaranteeDb = 0.0;
    const LossCheck check = checkRequirement(d.circuit, values, own);
    if (check.passMet) return std::nullopt;
    return formatted(
        "its largest loss up to its own pass edges is %.9f dB against its design "
        "ripple %.9g dB",
        check.bands.pass.lossDb, own.rippleDb);
  }
  const LossCheck check = checkRequirement(d.circuit, values, d.requirement);
  if (!check.passMet) {
    return formatted("its largest pass-band loss is %.9f dB against the ripple %.9g dB",
                     check.bands.pass.lossDb, d.requirement.rippleDb);
  }
  if (!forced && !check.stopMet) {
    return formatted("its smallest stop-band loss is %.9f dB against the attenuation %.9g dB",
                     check.bands.stop.lossDb, d.requirement.guaranteeDb);
  }
  return std::nullopt;
}

}  // namespace

PrototypeSource prototypeSourceOf(const DesignRequest&) { return plainPrototype; }

CoupledFormOfPrototype coupledFormOf(const DesignRequest& request, const PrototypeDesign& prototype,
                                     const std::optional<DissipatedShape>& dissipated) {
  const Band band = bandOf(request.requirement);
  CoupledSpec spec = coupledSpecOf(request, band);
  spec.dissipated = dissipated;
  CoupledFormOfPrototype form;
  const CoupledOutcome outcome = designCoupledOrder(prototype, spec);
  if (!outcome.design) {
    form.error = failureOf(*outcome.error, prototype.approximation);
    return form;
  }
  form.circuit = outcome.design->circuit;
  form.origin = originOf(*outcome.design, spec);
  form.flatLossDb = outcome.design->report.flatLossDb;
  return form;
}

MadeDesign synthesiseCoupled(const DesignRequest& request,
                             const std::optional<DesignMargins>& margins) {
  const EnteredRequirement& entered = request.requirement;
  const Approximation approximation = request.synthesis.approximation;
  const Band band = bandOf(entered);
  const CoupledSpec spec = coupledSpecOf(request, band);
  const PrototypeSource source = prototypeSourceOf(request);
  PrototypeSpec prototype;
  prototype.approximation = approximation;
  prototype.rippleDb = margins ? margins->rippleDb : entered.rippleDb;
  prototype.k = margins ? margins->k : band.k;
  prototype.attenuationDb = entered.attenuationDb;

  const std::optional<int> forced =
      margins ? std::optional(margins->order) : request.synthesis.order;
  CoupledOutcome outcome = forced ? designOfOrder(prototype, spec, *forced, source)
                                  : designLowestCoupledOrder(prototype, spec, std::nullopt, source);
  if (!outcome.design)
    return MadeDesign::failed(kNoDesign, failureOf(*outcome.error, approximation));
  const CoupledDesign& coupled = *outcome.design;
  const int order = coupled.report.order;
  // The prototype the design realises, for its figures.
  PrototypeDesign realised;
  try {
    realised = source(coupledPrototypeSpec(prototype, order));
  } catch (const DesignError& error) {
    return MadeDesign::failed(kNoDesign, failureOf({CoupledError::Reason::kPrototype, error.what(),
                                                    std::nullopt, std::nullopt},
                                                   approximation));
  }

  FilterDesign d;
  d.requirement.kind = FilterType::kBandPass;
  d.requirement.rippleDb = entered.rippleDb;
  d.requirement.guaranteeDb = entered.attenuationDb;
  d.requirement.edges = band.edges;
  d.requirement.flatLossDb = 0.0;  // each end transforms its own termination
  d.edges = enteredEdgesOf(band.edges);
  d.impedanceOhms = entered.sourceOhms;
  d.order = order;
  d.kRequired = band.k;
  d.centreHertz = band.centreHertz;
  d.bandwidthHertz = band.bandwidthHertz;
  d.symmetricEdges = geometricallySymmetric(band.edges, kSymmetryTolerance);
  d.circuit = coupled.circuit;
  d.coupled = originOf(coupled, spec);
  d.tuning = ResonatorTuning::alignment(coupled.structure);

  if (!margins) {
    CoupledOrigin& o = *d.coupled;
    o.ladderOrder = ladderOrderOf(request);
    if (forced) {
      const CoupledOutcome lowest = designLowestCoupledOrder(prototype, spec, std::nullopt, source);
      if (lowest.design) o.lowestMeetingOrder = lowest.design->report.order;
    } else if (o.ladderOrder && order > *o.ladderOrder) {
      const CoupledOutcome below = designOfOrder(prototype, spec, order - 1, source);
      if (below.design) o.orderBelowStop = below.design->report.corrected.stop;
    }
  }
  const std::optional<int> lowest =
      forced ? (margins ? std::nullopt : d.coupled->lowestMeetingOrder) : std::optional(order);
  d.synthesis = SynthesisOrigin{approximation,
                                realised.k,
                                realised.attenuationDb,
                                request.synthesis.order.has_value(),
                                lowest,
                                // Each end takes up an even order's own ratio: every
                                // order that reaches is realisable in the form.
                                lowest,
                                std::nullopt,
                                false,
                                largestPassBandLossDb(realised.function),
                                smallestStopBandLossDb(realised.function),
                                prototype.rippleDb,
                                designBandsOf(band, realised.k),
                                margins.has_value()};
  if (const auto failed = verify(d, forced.has_value(), margins)) {
    return MadeDesign::failed(kNoDesign,
                              formatted("the %s design of order %d failed its verification: ",
                                        topologyName(spec.topology), order) +
                                  *failed);
  }
  return MadeDesign::of(std::move(d));
}

}  // namespace filtercalc
