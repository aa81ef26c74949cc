#!/usr/bin/env Rscript
# Writes the ordinary-kriging reference of tests/fixtures/terrain/gstat_ok_*.csv: a small data
# set, its test points and gstat's estimates and variances for a few variograms, so the kriging
# tests can check that Calvian and gstat agree.
#   Rscript bench/terrain/gstat_fixture.R [output folder]
suppressPackageStartupMessages(library(gstat))

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[1] else "tests/fixtures/terrain"

set.seed(20240607)
n <- 30
d <- data.frame(x = round(runif(n, 0, 100), 3), y = round(runif(n, 0, 100), 3))
d$z <- round(10 + 0.05 * d$x + 3 * sin(d$x / 15) + 2 * cos(d$y / 20) + rnorm(n, 0, 0.3), 3)
t <- expand.grid(x = seq(5, 95, by = 22.5), y = seq(5, 95, by = 30))

# name, gstat variogram, Calvian model numbers, Calvian param rows [S R], nmax (0: all points)
cases <- list(
  list("spherical_nugget", vgm(2, "Sph", 40, nugget = 0.5), "1 4", "0.5 0;2 40", 0),
  list("exponential", vgm(3, "Exp", 15), "2", "3 15", 0),
  list("gaussian", vgm(2.5, "Gau", 30), "3", "2.5 30", 0),
  list("linear", vgm(1.5, "Lin", 60), "5", "1.5 60", 0),
  list("spherical_nmax6", vgm(2, "Sph", 40), "4", "2 40", 6)
)

num <- function(v) sprintf("%.17g", v)
write.csv(data.frame(x = num(d$x), y = num(d$y), z = num(d$z)),
          file.path(out, "gstat_ok_data.csv"), row.names = FALSE, quote = FALSE)

case_rows <- data.frame()
pred_rows <- data.frame()
for (cs in cases) {
  nmax <- if (cs[[5]] > 0) cs[[5]] else Inf
  k <- krige(z ~ 1, locations = ~ x + y, data = d, newdata = t, model = cs[[2]],
             nmax = nmax, debug.level = 0)
  case_rows <- rbind(case_rows, data.frame(case = cs[[1]], nmax = cs[[5]], models = cs[[3]],
                                           param = cs[[4]]))
  pred_rows <- rbind(pred_rows, data.frame(case = cs[[1]], x = num(t$x), y = num(t$y),
                                           pred = num(k$var1.pred), var = num(k$var1.var)))
}
write.csv(case_rows, file.path(out, "gstat_ok_cases.csv"), row.names = FALSE, quote = FALSE)
write.csv(pred_rows, file.path(out, "gstat_ok_predictions.csv"), row.names = FALSE,
          quote = FALSE)
cat("gstat", as.character(packageVersion("gstat")), "\n")
